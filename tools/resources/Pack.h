// The folder the pack is drawn into, and the faces its captions use. Every
// write either succeeds or throws with the path and the reason.
#pragma once

#include <string>
#include <vector>

class Canvas;
class Fonts;

class Pack
{
public:
    Pack(std::string root, Fonts& fonts) : m_root(std::move(root)), m_fonts(fonts) {}

    Fonts& Faces() { return m_fonts; }
    std::string PathOf(const std::string& relative) const { return m_root + "/" + relative; }

    // relative uses '/' and the exact case the loaders ask for.
    void Save(const Canvas& picture, const std::string& relative);
    void WriteFile(const std::string& relative, const std::string& bytes);
    // Makes the folder that holds relative; returns the full path.
    std::string Prepare(const std::string& relative);

    // Counts a file written by other means.
    void Record(const std::string& relative) { m_written.push_back(relative); }
    const std::vector<std::string>& Written() const { return m_written; }

private:
    std::string m_root;
    Fonts& m_fonts;
    std::vector<std::string> m_written;
};
