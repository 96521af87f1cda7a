#pragma once
// A test's own content folder in the temporary directory, removed after the test, whose build
// order holds one scene, "Main"; scene text is built from it as that scene's file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/assets/Content.h"
#include "engine/core/World.h"

namespace testsupport {

class ContentFolderTest : public testing::Test {
  protected:
    void SetUp() override {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        // Parameterised tests' names hold slashes; the folder is one directory.
        std::replace(name.begin(), name.end(), '/', '_');
        root = std::filesystem::temp_directory_path() /
               ("ashgrove-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(root);
        Write("scenes/build.json", R"({"scenes": ["Main"]})");
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // A file of the folder, with the directories it lies in.
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << text;
    }

    // Opens the folder and builds `text` as "Main.json" into a new scene; returns the error,
    // empty on success.
    std::string Build(const std::string& text) {
        std::string error;
        content = engine::Content::Open(root, error);
        EXPECT_TRUE(content) << error;
        if (!content) return error;
        scene = &world.CreateScene("Main");
        content->BuildFromText("Main.json", text, *scene, error);
        return error;
    }

    std::filesystem::path root;
    engine::World world;
    std::unique_ptr<engine::Content> content;
    engine::Scene* scene = nullptr;
};

}  // namespace testsupport
