#include "platform/core/PlayerFiles.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/core/Paths.h"

namespace {
std::function<bool(const std::string&, const std::string&)> g_download;
std::function<void()> g_picker;
}  // namespace

PlayerFiles::Written PlayerFiles::Offer(const std::string& fileName, const std::string& text) {
    Written out;
    if (g_download) {
        out.Ok = g_download(fileName, text);
        out.Where = "your downloads (" + fileName + ")";
        if (!out.Ok) out.Error = "the browser refused the download";
        return out;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::path(Paths::SaveDir()) / EXPORT_FOLDER;
    fs::create_directories(folder, ec);
    if (ec) {
        out.Error = "the folder " + folder.string() + " cannot be made: " + ec.message();
        return out;
    }
    const fs::path target = folder / fileName;
    const fs::path partial = folder / (fileName + ".partial");
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
        file.flush();
        if (!file) {
            file.close();
            fs::remove(partial, ec);
            out.Error = "the file " + target.string() + " cannot be written";
            return out;
        }
    }
    fs::rename(partial, target, ec);
    if (ec) {
        fs::remove(partial, ec);
        out.Error = "the file " + target.string() + " cannot be written";
        return out;
    }
    out.Ok = true;
    out.Where = target.string();
    return out;
}

std::optional<std::string> PlayerFiles::Read(const std::string& path, std::size_t maxBytes,
                                             std::string* error) {
    namespace fs = std::filesystem;
    auto fail = [error](std::string why) -> std::optional<std::string> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::error_code ec;
    if (path.empty()) return fail("no file named");
    if (!fs::is_regular_file(path, ec)) return fail("no file at " + path);
    const auto size = fs::file_size(path, ec);
    if (ec) return fail("the file " + path + " cannot be read");
    if (size > maxBytes) return fail("the file is too large to be a profile file");
    std::ifstream file(path, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    file.read(text.data(), static_cast<std::streamsize>(size));
    if (!file) return fail("the file " + path + " cannot be read");
    return text;
}

bool PlayerFiles::CanPick() {
    return static_cast<bool>(g_picker);
}

void PlayerFiles::Pick() {
    if (g_picker) g_picker();
}

void PlayerFiles::SetDownload(std::function<bool(const std::string&, const std::string&)> download) {
    g_download = std::move(download);
}

void PlayerFiles::SetPicker(std::function<void()> picker) {
    g_picker = std::move(picker);
}
