// No password given to a command is ever written anywhere in the clear: not in an answer, not in the log, not in
// any file but (encrypted) the vault.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "command_driver_path.hpp"
#include "vault_command_test_support.hpp"

namespace quorix::commands {
namespace {

namespace fs = std::filesystem;
using testing::json_text;
using testing::read_file;

TEST(VaultSecretsTest, NoPasswordAppearsOnTheOutputOrInAnyFile) {
  // The passwords are distinct and made of characters JSON leaves unescaped, so a leak would show
  // up byte for byte. The last is too short, to cover refused input as well.
  const std::vector<std::string> passwords = {"Mst3r-Pa55-alpha", "Mst3r-Pa55-bravo", "V1ew-Pa55-charlie",
                                              "V1ew-Pa55-delta", "Wr0ng-Pa55-echo", "shrt"};
  const std::string &master1 = passwords[0], &master2 = passwords[1], &view1 = passwords[2], &view2 = passwords[3],
                    &wrong = passwords[4], &too_short = passwords[5];
  auto line = [](const std::string& cmd, const std::string& args) {
    return "{\"cmd\":\"" + cmd + "\",\"args\":" + args + "}\n";
  };
  auto pw = [](const std::string& p) { return "{\"request\":{\"password\":" + json_text(p) + "}}"; };
  // An empty current password becomes null, which is how the first view password is set. The
  // confirmation equals the new password.
  auto view = [](const std::string& current, const std::string& next) {
    return "{\"request\":{\"current_password\":" + (current.empty() ? std::string("null") : json_text(current)) +
           ",\"new_password\":" + json_text(next) + ",\"confirm_password\":" + json_text(next) + "}}";
  };
  auto change = [](const std::string& current, const std::string& next) {
    return "{\"request\":{\"current_password\":" + json_text(current) + ",\"new_password\":" + json_text(next) +
           "}}";
  };

  test::TempDir root;
  const fs::path data = root.path() / "data";
  // Placed under the data folder so that the scan finds it; the input file sits outside, because
  // it holds the passwords in the clear.
  const fs::path export_file = data / "export.json";
  std::string input;
  // The order matters, as later steps need the state left by earlier ones. Failing and succeeding
  // calls are mixed, because an error message could quote a password too.
  input += line("create_vault", pw(too_short));
  input += line("create_vault", pw(master1));
  input += line("unlock", pw(wrong));
  input += line("unlock", pw(master1));
  input += line("verify_master_password", pw(master1));
  input += line("verify_master_password", pw(wrong));
  input += line("set_view_password", view("", view1));
  input += line("verify_view_password", pw(view1));
  input += line("verify_view_password", pw(wrong));
  input += line("set_view_password", view(wrong, view2));
  input += line("set_view_password", view(view1, view2));
  input += line("set_view_password", view(view2, master1));
  input += line("change_master_password", change(wrong, master2));
  input += line("change_master_password", change(master1, too_short));
  input += line("change_master_password", change(master1, master2));
  input += line("update_settings", "{\"request\":{\"theme\":\"light\"}}");
  // Unredacted and made while a view password is set, so the answer contains its hash.
  input += line("export_vault", "{\"request\":{\"redact_passwords\":false}}");
  input += line("lock", "{}");
  // The master password has changed by now, so master1 would no longer open the vault.
  input += line("unlock", pw(master2));
  // The wrong password makes this refuse, so the vault file is still there to be searched.
  input += line("erase_vault", pw(wrong));
  input += line("verify_security", "{}");
  // The page writes what export_vault answered; here a file of the same kind beside the vault.
  input += line("write_export_file", "{\"path\":" + json_text(export_file.string()) + ",\"contents\":\"{}\"}");
  testing::write_file(root.path() / "input", input);

  // APPDATA is set for the driver alone. The paths stand in single quotes, so none may contain
  // one.
  const std::string command = "APPDATA='" + data.string() + "' '" + test_support::command_driver_path() + "' < '" +
                              (root.path() / "input").string() + "' > '" + (root.path() / "stdout").string() +
                              "' 2> '" + (root.path() / "stderr").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);

  const std::string out = read_file(root.path() / "stdout");
  // One answer for each request line: a driver that stopped early would leave fewer, and the
  // search below would prove little.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), std::count(input.begin(), input.end(), '\n'));
  // Without successful answers, finding no password would mean nothing.
  EXPECT_NE(out.find("{\"ok\":{\"ok\":true}}"), std::string::npos) << out;
  EXPECT_NE(out.find("view_password_hash"), std::string::npos) << "the export went through";
  EXPECT_EQ(out.find("\"err\":\"Serialization error: Is"), std::string::npos) << out;

  std::vector<std::pair<std::string, std::string>> places = {{"standard output", out},
                                                             {"standard error", read_file(root.path() / "stderr")}};
  for (const auto& file : fs::recursive_directory_iterator(data)) {
    if (file.is_regular_file()) places.emplace_back(file.path().string(), read_file(file.path()));
  }
  // Two streams plus two files make four.
  EXPECT_GE(places.size(), 4u) << "the vault file and the export file were written";
  for (const auto& [where, contents] : places) {
    for (const std::string& password : passwords) {
      EXPECT_EQ(contents.find(password), std::string::npos) << password << " found in " << where;
    }
  }
}

}  // namespace
}  // namespace quorix::commands
