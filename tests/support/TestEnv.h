// Each test gets its own data, program and configuration folders, removed afterwards, and a
// message service that records instead of showing.
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>

#include "support/RecordingMessageService.h"

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The folder the build puts the test programs in, with the programs tests start (the stand-in
// CAD under cad/, the tools). A re-run as another user, who may not enter the build folder, is
// given copies of those programs and finds them here (HB_TEST_BUILD_FOLDER names them).
std::filesystem::path BuildFolder();

// Fixture base: a fresh data folder ($HOBARUMITSE_HOME, with the nine folders), an empty
// program folder of its own (where a test plants the programs the system starts),
// XDG_CONFIG_HOME pointed at a temporary folder, the clock running, and `messages` installed as
// the message service.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    const std::filesystem::path& dataFolder() const { return root_->path(); }
    const std::filesystem::path& programFolder() const { return program_->path(); }

    RecordingMessageService messages;  // installed for the fixture's lifetime

private:
    std::unique_ptr<TempDir> root_;
    std::unique_ptr<TempDir> program_;
    std::unique_ptr<TempDir> config_;
};

// Hex helpers for byte-exact file checks: "01 02 ff" (blanks ignored) to bytes and back.
std::string HexToBytes(std::string_view hex);
std::string BytesToHex(std::string_view bytes);

// Every file and folder below `folder` with its bytes and modification time, to show that a
// run changed nothing there.
std::map<std::string, std::string> FolderSnapshot(const std::filesystem::path& folder);
