// Removes a test's scratch folder and everything in it; a folder that is already
// gone is no error.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

inline void RemoveTree(const std::string& path)
{
    if (path.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}
