// Importing entries with times at the edges of the four-digit years, through the command driver as the page does:
// each entry is either dropped (its time is refused) or kept, and the vault always opens again after a lock with
// every entry it held before.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/app_identity.hpp"
#include "core/driver_process.hpp"
#include "core/driver_vault.hpp"
#include "store/vault_store.hpp"
#include "crypto_test_support.hpp"
#include "model/vault.hpp"

namespace quorix::test_support {
namespace {

namespace fs = std::filesystem;

const std::string kUnlock = unlock_args(kDriverPassword);

struct EdgeTime {
  const char* text;
  bool kept;  // its UTC year has four digits
};

// The offset is taken off before the year is judged. 23:59:00+23:59 on the first day is exactly
// midnight UTC of year 0 and is kept, while 23:58:59.999999999+23:59 lies one nanosecond earlier
// and is refused. At the other end, 00:01:00-23:59 on the last day is midnight of year 10000.
const EdgeTime kEdges[] = {
    {"0000-01-01T00:00:00Z", true},
    {"0000-01-01T23:59:00+23:59", true},
    {"0000-01-01T00:00:00.000000001-23:59", true},
    {"0000-01-01T00:00:00+00:01", false},
    {"0000-01-01T23:58:59.999999999+23:59", false},
    {"9999-12-31T23:59:59.999999999Z", true},
    {"9999-12-31T00:00:59.999-23:59", true},
    {"9999-12-31T23:59:59-01:00", false},
    {"9999-12-31T00:01:00-23:59", false},
};

// The entry id is the same in each import on purpose or not, but the test relies on an import
// adding an entry even when an earlier one came with that id: titles tell the entries apart.
std::string import_args(const std::string& title, const char* last_used) {
  const std::string data = "{\"entries\":[{\"id\":\"67e55044-10b1-426f-9247-bb680e5fe0c8\",\"title\":\"" + title +
                           "\",\"tags\":[],\"custom_fields\":[],\"created_at\":\"2024-01-02T03:04:05Z\","
                           "\"updated_at\":\"2024-01-02T03:04:05Z\",\"last_used_at\":\"" + last_used + "\"}]}";
  std::string quoted;
  // The import data travels as a JSON string inside the JSON arguments, so its quotes and
  // backslashes need a second level of escaping. Control characters are not handled, so titles and
  // times must hold none.
  for (const char c : data) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return "{\"data\":\"" + quoted + "\"}";
}

std::size_t count_of(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

TEST(ImportTimeEdges, EachEdgeTimeIsDroppedOrSurvivesALockAndTheVaultAlwaysOpens) {
  test::TempDir root;
  make_vault(root.path() / config::kAppIdentifier, kDriverPassword);

  DriverProcess driver(root.path());
  ASSERT_EQ(driver.call("unlock", kUnlock), kOk);
  // The answer carries a value that differs from run to run, so only its start is compared.
  ASSERT_EQ(driver.call("add_entry", "{\"request\":{\"title\":\"before\"}}").rfind("{\"ok\":", 0), 0u);
  std::vector<std::string> kept = {"\"title\":\"before\""};
  for (std::size_t i = 0; i < std::size(kEdges); ++i) {
    const EdgeTime& edge = kEdges[i];
    const std::string title = "edge-" + std::to_string(i);
    EXPECT_EQ(driver.call("import_vault", import_args(title, edge.text)), edge.kept ? "{\"ok\":1}" : "{\"ok\":0}")
        << edge.text;
    if (edge.kept) kept.push_back("\"title\":\"" + title + "\"");

    // Locking and unlocking after each import makes the list come from the saved vault, and shows
    // at once which time would keep it from opening.
    ASSERT_EQ(driver.call("lock", "{}"), "{\"ok\":null}");
    ASSERT_EQ(driver.call("unlock", kUnlock), kOk) << "after importing " << edge.text;
    const std::string list = driver.call("list_entries", "{}");
    // The total rules out extra entries, and the loop below rules out lost or doubled ones.
    EXPECT_EQ(count_of(list, "\"title\":"), kept.size()) << edge.text << ": " << list;
    for (const std::string& title_field : kept) EXPECT_EQ(count_of(list, title_field), 1u) << edge.text << ": " << list;
  }
}

}  // namespace
}  // namespace quorix::test_support
