// A fresh folder per test under the build's test area, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

// A default constructed object is a ready, empty directory, and its lifetime bounds the files a
// test puts there.
class TempFolder
{
public:
    TempFolder()
    {
        const char* root = std::getenv("CARROW_TEST_TMP");
        std::filesystem::path base = root != nullptr ? root : std::filesystem::temp_directory_path().string();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "win";
        // Parameterised tests carry slashes in their names, so "Suite/0.Reads" becomes
        // "Suite_0.Reads" and stays a single path component.
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        // The process id keeps test processes that run side by side out of each other's folders.
        m_path = base / ("win-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder()
    {
        // The error_code overload keeps a failed removal from throwing out of a destructor, which
        // would end the process.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    // Two copies would remove the same directory twice, the first while the other still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path(const std::string& leaf = "") const { return leaf.empty() ? m_path.string() : (m_path / leaf).string(); }

    static void Write(const std::string& file, const std::string& text)
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }
    static std::string Read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::filesystem::path m_path;
};
