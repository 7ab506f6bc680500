// Prints "renderer NAME" for the renderer that SDL gives a window on the display in
// DISPLAY when asked as the engine asks (accelerated first, then software): the
// windowed test's reference for the renderer a user's game draws with.
#include <SDL.h>

#include <cstdio>

int main()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        std::fprintf(stderr, "renderer probe: %s\n", SDL_GetError());
        return 1;
    }
    int status = 1;
    if (SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 64, 64, SDL_WINDOW_HIDDEN))
    {
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (renderer == nullptr)
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        SDL_RendererInfo info{};
        if (renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0)
        {
            std::printf("renderer %s\n", info.name);
            status = 0;
        }
        if (renderer != nullptr)
            SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
    }
    if (status != 0)
        std::fprintf(stderr, "renderer probe: %s\n", SDL_GetError());
    SDL_Quit();
    return status;
}
