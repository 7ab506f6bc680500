// resgen: draws the stand-in resource pack.
//
//   resgen --out DIR --wav FILE [--font FACE.ttc]
//
// DIR receives the pack under the relative paths the library and the game
// load (the current directory of demos and UI tests). FILE receives the click
// as WAV, outside the pack; the build turns it into the pack's MP3 with lame.
// A DIR from an earlier run (it holds the ".tavrel-pack" marker) is drawn
// afresh so that no file of an older pack lingers; any other non-empty DIR is
// refused.
#include "Fonts.h"
#include "Generator.h"
#include "Pack.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace
{

const char kMarker[] = ".tavrel-pack";

int Usage()
{
    std::fprintf(stderr, "usage: resgen --out DIR --wav FILE [--font FACE]\n");
    return 2;
}

void PrepareFolder(const fs::path& dir)
{
    std::error_code ec;
    if (fs::exists(dir, ec))
    {
        if (!fs::is_directory(dir, ec))
            throw std::runtime_error(dir.string() + " is not a folder");
        if (fs::exists(dir / kMarker, ec))
        {
            fs::remove_all(dir, ec);
            if (ec)
                throw std::runtime_error("cannot clear the old pack in " + dir.string() + ": " + ec.message());
        }
        else if (!fs::is_empty(dir, ec))
        {
            throw std::runtime_error(dir.string() + " holds files that are not a resource pack; not touching it");
        }
    }
    fs::create_directories(dir, ec);
    if (ec)
        throw std::runtime_error("cannot make " + dir.string() + ": " + ec.message());
    std::ofstream(dir / kMarker) << "Drawn by resgen; the whole folder is replaced on the next run.\n";
}

struct Libraries
{
    Libraries()
    {
        if (TTF_Init() != 0)
            throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
        if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        {
            TTF_Quit();
            throw std::runtime_error(std::string("SDL_image: ") + IMG_GetError());
        }
    }
    ~Libraries()
    {
        IMG_Quit();
        TTF_Quit();
        SDL_Quit();
    }
};

} // namespace

int main(int argc, char** argv)
{
    std::string out, wav, face;
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        if (i + 1 >= argc)
            return Usage();
        if (arg == "--out")
            out = argv[++i];
        else if (arg == "--wav")
            wav = argv[++i];
        else if (arg == "--font")
            face = argv[++i];
        else
            return Usage();
    }
    if (out.empty() || wav.empty())
        return Usage();
    try
    {
        std::string facePath = Fonts::FindFace(face);
        if (facePath.empty())
            throw std::runtime_error(face.empty() ? "the WenQuanYi Micro Hei face is not installed "
                                                    "(package fonts-wqy-microhei; scripts/setup.sh installs it)"
                                                  : "no face at " + face);
        Libraries libraries;
        PrepareFolder(out);
        {
            Fonts fonts(facePath);
            Pack pack(out, fonts);
            DrawFrameSkin(pack);
            DrawSettings(pack);
            DrawJoinDialog(pack);
            DrawChatPanel(pack);
            DrawChatBoard(pack);
            DrawMessageBox(pack);
            DrawTipsDialog(pack);
            DrawGameImages(pack);
            WriteBitmapFont(pack);
            WriteLists(pack);
            WriteClickWav(wav);
            std::printf("resgen: %zu files in %s\n", pack.Written().size(), out.c_str());
        }
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "resgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
