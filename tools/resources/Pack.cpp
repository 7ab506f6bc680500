/*
 * Writes the pack's files and keeps count of them. Save and WriteFile both go through Prepare,
 * which makes missing folders, and add the relative path to m_written only after the write
 * succeeded.
 */
#include "Pack.h"

#include "Canvas.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

std::string Pack::Prepare(const std::string& relative)
{
    std::string full = PathOf(relative);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path(), ec);
    if (ec)
        throw std::runtime_error("cannot make the folder of " + full + ": " + ec.message());
    return full;
}

void Pack::Save(const Canvas& picture, const std::string& relative)
{
    std::string full = Prepare(relative);
    std::string error;
    if (!picture.SavePng(full, error))
        throw std::runtime_error(error);
    m_written.push_back(relative);
}

void Pack::WriteFile(const std::string& relative, const std::string& bytes)
{
    std::string full = Prepare(relative);
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes the buffer, so the check below also catches errors that appear late, such as
    // a full disk.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + full);
    m_written.push_back(relative);
}
