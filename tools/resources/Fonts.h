// The CJK face the captions are drawn with, opened once per size.
#pragma once

#include <map>
#include <memory>
#include <string>

typedef struct _TTF_Font TTF_Font;

class Fonts
{
public:
    // The WenQuanYi Micro Hei file: an explicit path when one is given, else
    // what fontconfig finds under that family name, else Debian's path.
    // Empty when none of them exists.
    static std::string FindFace(const std::string& explicitPath);

    explicit Fonts(std::string path);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    const std::string& Path() const { return m_path; }
    // The face at a pixel size, optionally bold; throws with the reason when
    // the file cannot be opened.
    TTF_Font* At(int size, bool bold = false);

private:
    struct FontClose
    {
        void operator()(TTF_Font* font) const;
    };
    std::string m_path;
    std::map<std::pair<int, bool>, std::unique_ptr<TTF_Font, FontClose>> m_open;
};
