#include "commands/vault_lifecycle_commands.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "vault_command_test_support.hpp"

namespace quorix::commands {
namespace {

namespace fs = std::filesystem;
using testing::write_file;

class VaultLifecycleTest : public testing::VaultCommandTest {};

TEST_F(VaultLifecycleTest, VaultExistsForAnyNonEmptyFile) {
  EXPECT_EQ(answer("vault_exists"), "{\"ok\":false}");
  EXPECT_TRUE(fs::is_directory(data_dir())) << "looking creates the data folder";
  write_file(vault_path(), "");
  EXPECT_EQ(answer("vault_exists"), "{\"ok\":false}");
  write_file(vault_path(), "x");
  EXPECT_EQ(answer("vault_exists"), "{\"ok\":true}");
}

}  // namespace
}  // namespace quorix::commands
