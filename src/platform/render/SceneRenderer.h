#pragma once
// Draws one frame of the game: clears with the main camera's background, draws the world's
// drawables of the persistent and active scenes through that camera (by SortingOrder, then in
// the order they first appeared), then the screen drawables on top (by SortOrder, same tie rule).

#include <vector>

class Drawable;
class Renderer;
class ScreenDrawable;

class SceneRenderer {
public:
    /// Renders the current frame; with no active camera the world is skipped and the screen
    /// drawables still drawn over a black background.
    static void Render(Renderer& renderer);
    /// Active and enabled world drawables in the order they are drawn.
    static std::vector<Drawable*> WorldDrawOrder();
    /// Active and enabled screen drawables in the order they are drawn.
    static std::vector<ScreenDrawable*> ScreenDrawOrder();
};
