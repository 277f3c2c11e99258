// velmora-tool's commands for the profile leaving the device: "save export|import" (a profile file)
// and "cloud code|upload|restore|versions" (the backend's cloud saves).

#include <CLI/CLI.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

#include "api/RecoveryCode.h"
#include "app/common/Flags.h"
#include "app/tool/ToolCommands.h"
#include "economy/PersistenceSettings.h"
#include "platform/core/Paths.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "services/CloudIdentity.h"
#include "services/CloudSaveClient.h"
#include "services/ProfileTransfer.h"

namespace {

struct CloudOptions {
    std::string DataDir;
    std::string AssetsDir;
    std::string File;
    std::string Code;
    std::string Backend;
};

[[noreturn]] void Fail(const std::string& message) {
    std::cerr << "velmora-tool: " << message << "\n";
    throw CLI::RuntimeError(1);
}

void LoadSecrets(const CloudOptions& options) {
    const std::string dir = options.AssetsDir.empty() ? Paths::FindDataDir() : options.AssetsDir;
    if (dir.empty()) Fail("the persistence settings: " + Paths::NoDataDirMessage());
    if (DataLoadResult result = PersistenceSettings::Load(dir); !result) Fail(result.Error);
}

std::shared_ptr<SqliteKeyValueStore> OpenStore(const CloudOptions& options, bool mustExist) {
    const std::string path = options.DataDir + "/" + Paths::STORE_FILE;
    std::error_code ec;
    if (mustExist && !std::filesystem::exists(path, ec)) Fail("no save store at " + path);
    std::filesystem::create_directories(options.DataDir, ec);
    std::string error;
    auto store = SqliteKeyValueStore::Open(path, &error);
    if (!store) Fail("the save store " + path + " cannot be opened: " + error);
    return store;
}

CloudIdentity Identity(KeyValueStore& store) {
    std::optional<CloudIdentity> id = CloudIdentity::LoadOrCreate(store);
    if (!id) Fail("the system's random generator failed");
    return *id;
}

void PrintSummaries(const CloudSummaryDTO& device, const CloudSummaryDTO& other,
                    const std::string& otherName) {
    auto row = [](const char* name, const std::string& a, const std::string& b) {
        std::cout << std::left << std::setw(12) << name << std::setw(14) << a << b << "\n";
    };
    row("", "this device", otherName);
    row("episode", std::to_string(device.episode), std::to_string(other.episode));
    row("best level", std::to_string(device.bestLevel), std::to_string(other.bestLevel));
    row("runs", std::to_string(device.runCount), std::to_string(other.runCount));
    row("crowns", device.crowns, other.crowns);
}

void RunExport(const CloudOptions& options) {
    LoadSecrets(options);
    auto store = OpenStore(options, true);
    ProfileFile file = ProfileTransfer::Collect(*store);
    if (!file.Records.count("current_user")) Fail("the store holds no profile to export");
    std::ofstream out(options.File, std::ios::binary | std::ios::trunc);
    out << file.Write();
    out.close();
    if (!out) Fail("cannot write " + options.File);
    std::cout << "exported the profile (" << file.Records.size() << " records) to " << options.File << "\n";
}

void RunImport(const CloudOptions& options) {
    LoadSecrets(options);
    std::ifstream in(options.File, std::ios::binary);
    if (!in) Fail("cannot read " + options.File);
    std::ostringstream text;
    text << in.rdbuf();
    std::string reason;
    std::optional<ProfileFile> file = ProfileFile::Read(text.str(), &reason);
    if (file) reason = ProfileTransfer::Check(*file);
    if (!file || !reason.empty()) Fail(options.File + " is refused: " + reason + "; nothing was changed");
    auto store = OpenStore(options, false);
    PrintSummaries(ProfileTransfer::Summary(*store), ProfileTransfer::SummaryOf(*file), "the file");
    if (!ProfileTransfer::Apply(*store, *file, &reason)) Fail("the import failed: " + reason);
    std::cout << "imported; the device's former profile is kept under \"" << ProfileTransfer::BACKUP_KEY
              << "\"\n";
}

// Sends through a real client and waits for the answer, at most 30 seconds.
template <typename Start>
void Wait(Start start) {
    CurlHttpClient http;
    bool done = false;
    start(http, done);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done && std::chrono::steady_clock::now() < until) {
        http.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!done) Fail("the backend did not answer in time");
}

void RunCode(const CloudOptions& options) {
    auto store = OpenStore(options, true);
    std::cout << Identity(*store).Code() << "\n";
}

void RunUpload(const CloudOptions& options) {
    LoadSecrets(options);
    auto store = OpenStore(options, true);
    CloudIdentity id = Identity(*store);
    ProfileFile file = ProfileTransfer::Collect(*store);
    if (!file.Records.count("current_user")) Fail("the store holds no profile to upload");
    std::string reason;
    std::optional<CloudUploadRequestDTO> request = CloudSaveClient::UploadRequest(id, file, &reason);
    if (!request) Fail(reason);
    CloudUploadResponseDTO answer;
    Wait([&](HttpClient& http, bool& done) {
        CloudSaveClient(http, options.Backend).Upload(*request, [&](const CloudUploadResponseDTO& a) {
            answer = a;
            done = true;
        });
    });
    if (answer.Code != 200)
        Fail("the upload was refused: " + std::to_string(answer.Code) + " " + answer.Content);
    id.SetBaseVersion(*store, answer.version);
    store->Flush();
    std::cout << "uploaded version " << answer.version << (answer.isBranch ? " (kept as a branch)" : "")
              << " under " << id.Code() << "\n";
}

void RunRestore(const CloudOptions& options) {
    LoadSecrets(options);
    std::optional<std::string> code = RecoveryCode::Normalize(options.Code);
    if (!code) Fail("'" + options.Code + "' is not a recovery code (twelve symbols, e.g. 7KQ2-M9XD-40RC)");
    auto store = OpenStore(options, false);
    CloudIdentity id = Identity(*store);
    CloudSaveClient::Fetched fetched;
    Wait([&](HttpClient& http, bool& done) {
        CloudSaveClient(http, options.Backend).Fetch(id, *code, 0, [&](const CloudSaveClient::Fetched& f) {
            fetched = f;
            done = true;
        });
    });
    if (!fetched.File) Fail("nothing restored: " + fetched.Reason);
    std::string reason = ProfileTransfer::Check(*fetched.File);
    if (!reason.empty()) Fail("nothing restored: " + reason);
    PrintSummaries(ProfileTransfer::Summary(*store), ProfileTransfer::SummaryOf(*fetched.File),
                   "version " + std::to_string(fetched.Answer.version));
    // Join the code before anything on the device changes: a refused join leaves the device as it was.
    CloudJoinResponseDTO joined;
    Wait([&](HttpClient& http, bool& done) {
        CloudSaveClient(http, options.Backend).Join(id, *code, [&](const CloudJoinResponseDTO& a) {
            joined = a;
            done = true;
        });
    });
    if (joined.Code != 200) Fail("nothing restored: " + joined.Content);
    if (!ProfileTransfer::Apply(*store, *fetched.File, &reason)) Fail("nothing restored: " + reason);
    id.Adopt(*store, *code, fetched.Answer.version);
    std::cout << "restored version " << fetched.Answer.version << " of " << *code
              << "; the device's former profile is kept under \"" << ProfileTransfer::BACKUP_KEY << "\"\n";
}

void RunVersions(const CloudOptions& options) {
    auto store = OpenStore(options, true);
    CloudIdentity id = Identity(*store);
    CloudVersionsResponseDTO answer;
    Wait([&](HttpClient& http, bool& done) {
        CloudSaveClient(http, options.Backend).Versions(id, [&](const CloudVersionsResponseDTO& a) {
            answer = a;
            done = true;
        });
    });
    if (answer.Code != 200) Fail("no versions: " + std::to_string(answer.Code) + " " + answer.Content);
    std::cout << "code " << answer.code << ", this device is based on version " << id.BaseVersion() << "\n";
    for (const CloudVersionDTO& v : answer.versions) {
        std::cout << "version " << v.version
                  << (v.isBranch ? " (branch from " + std::to_string(v.baseVersion) + ")" : "")
                  << ": episode " << v.summary.episode << ", best level " << v.summary.bestLevel << ", "
                  << v.summary.runCount << " runs, " << v.summary.crowns << " crowns\n";
    }
}

}  // namespace

void RegisterProfileFileCommands(Flags& save) {
    auto options = std::make_shared<CloudOptions>();
    const std::string dataHelp = "Save folder, the one holding velmora.db";
    const std::string assetsHelp =
        "Design data folder, for the persistence settings (default: found as the game finds it)";

    Flags exportCommand = save.Sub("export", "Write the profile to a plain, versioned, checksummed file");
    exportCommand.Folder("--data-dir", options->DataDir, dataHelp)->required();
    exportCommand.Folder("--assets", options->AssetsDir, assetsHelp);
    exportCommand.OutputFile("--out", options->File, "The profile file to write")->required();
    exportCommand.App().callback([options] { RunExport(*options); });

    Flags importCommand =
        save.Sub("import",
                 "Replace the profile with a profile file's (the former one is kept as a backup); a damaged "
                 "file is refused and nothing changes");
    importCommand.File("FILE", options->File, "The profile file")->required();
    importCommand.Text("--data-dir", options->DataDir, dataHelp)->required();
    importCommand.Folder("--assets", options->AssetsDir, assetsHelp);
    importCommand.App().callback([options] { RunImport(*options); });
}

void RegisterCloudCommands(Flags& tool) {
    Flags cloud = tool.Sub("cloud", "Cloud saves on the backend");
    cloud.App().require_subcommand(1);
    auto options = std::make_shared<CloudOptions>();
    const std::string dataHelp = "Save folder, the one holding velmora.db";
    const std::string backendHelp = "The backend's address, e.g. http://127.0.0.1:8080";

    Flags code = cloud.Sub("code", "Print the install's recovery code");
    code.Folder("--data-dir", options->DataDir, dataHelp)->required();
    code.App().callback([options] { RunCode(*options); });

    Flags upload = cloud.Sub("upload", "Upload the profile now");
    upload.Folder("--data-dir", options->DataDir, dataHelp)->required();
    upload.Text("--backend", options->Backend, backendHelp)->required();
    upload.Folder("--assets", options->AssetsDir, "Design data folder");
    upload.App().callback([options] { RunUpload(*options); });

    Flags restore =
        cloud.Sub("restore", "Replace the profile with the newest one saved under a recovery code");
    restore.Text("CODE", options->Code, "The recovery code")->required();
    restore.Text("--data-dir", options->DataDir, dataHelp)->required();
    restore.Text("--backend", options->Backend, backendHelp)->required();
    restore.Folder("--assets", options->AssetsDir, "Design data folder");
    restore.App().callback([options] { RunRestore(*options); });

    Flags versions = cloud.Sub("versions", "List the versions the backend keeps of the install's save");
    versions.Folder("--data-dir", options->DataDir, dataHelp)->required();
    versions.Text("--backend", options->Backend, backendHelp)->required();
    versions.App().callback([options] { RunVersions(*options); });
}
