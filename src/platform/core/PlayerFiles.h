#pragma once
// Files the player takes out of the game or brings in: a written file goes where the player can reach
// it (the save folder's "exports" on the desktop; the browser build hands it to the page as a
// download), and a file the player names, drops on the window or picks is read with a size bound.
// The browser build installs its page's download and file picker here.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

class PlayerFiles {
public:
    /// The folder under the save folder that exported files go to.
    static constexpr const char* EXPORT_FOLDER = "exports";

    struct Written {
        bool Ok = false;
        /// Where the player finds the file (a path, or "your downloads").
        std::string Where;
        std::string Error;
    };
    /// Writes `text` as `fileName` for the player to take: whole or not at all (a partly written
    /// file never keeps the name).
    static Written Offer(const std::string& fileName, const std::string& text);
    /// The file at `path`, at most `maxBytes` long; nullopt with `error` otherwise.
    static std::optional<std::string> Read(const std::string& path, std::size_t maxBytes, std::string* error);

    /// Whether the platform has a file picker (the browser); the picked file arrives as a drop.
    static bool CanPick();
    static void Pick();

    /// The browser's download: gets the name and the text, true once handed over.
    static void SetDownload(std::function<bool(const std::string&, const std::string&)> download);
    static void SetPicker(std::function<void()> picker);
};
