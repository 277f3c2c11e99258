#include "server/ServerSettings.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/services/ProductCatalogue.h"
#include "server/ClientAddress.h"

namespace {

using Json = nlohmann::json;

// Reads key `key` into `out` when present; a value of the wrong type is an error.
template <typename T>
bool Read(const Json& j, const char* key, T& out, std::string& error) {
    auto it = j.find(key);
    // A missing key and an explicit null both count as success and leave `out` as it was.
    if (it == j.end() || it->is_null()) return true;
    try {
        out = it->get<T>();
        return true;
    } catch (const Json::exception&) {
        error = std::string("setting ") + key + " has the wrong type";
        return false;
    }
}

}  // namespace

std::string ServerSettings::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot read settings file " + path;
    std::stringstream ss;
    ss << in.rdbuf();
    // A relative catalogue path is read from the settings file's folder.
    std::string error = LoadJson(ss.str(), std::filesystem::path(path).parent_path().string());
    return error.empty() ? error : path + ": " + error;
}

std::string ServerSettings::LoadProducts(const std::string& path) {
    ProductCatalogue catalogue;
    std::vector<std::string> problems;
    if (!ProductCatalogue::Load(path, catalogue, problems) || !problems.empty())
        return "product catalogue: " + (problems.empty() ? path + ": no products" : problems.front());
    std::vector<ServerProduct> products;
    for (const CatalogueProduct& p : catalogue.Products)
        products.push_back({p.Id, p.PriceCents, catalogue.Currency});
    Products = std::move(products);
    return "";
}

std::string ServerSettings::LoadJson(const std::string& text, const std::string& baseDir) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return "settings are not a JSON object";
    std::string error;
    bool ok =
        Read(j, "Listen", Listen, error) && Read(j, "Port", Port, error) &&
        Read(j, "DataDir", DataDir, error) && Read(j, "Database", Database, error) &&
        Read(j, "ReplicaDatabase", ReplicaDatabase, error) &&
        Read(j, "StorePublicKeyFile", StorePublicKeyFile, error) && Read(j, "StoreName", StoreName, error) &&
        Read(j, "AllowedOrigins", AllowedOrigins, error) && Read(j, "OperatorToken", OperatorToken, error) &&
        Read(j, "MaxBodyBytes", MaxBodyBytes, error) &&
        Read(j, "MaxEventsPerBatch", MaxEventsPerBatch, error) && Read(j, "Threads", Threads, error) &&
        Read(j, "KeepAliveMaxCount", KeepAliveMaxCount, error) &&
        Read(j, "KeepAliveTimeoutSeconds", KeepAliveTimeoutSeconds, error) &&
        Read(j, "QueuedConnections", QueuedConnections, error) &&
        Read(j, "MaxHeaderCount", MaxHeaderCount, error) &&
        Read(j, "ReadTimeoutSeconds", ReadTimeoutSeconds, error) &&
        Read(j, "WriteTimeoutSeconds", WriteTimeoutSeconds, error) &&
        Read(j, "RequestDeadlineSeconds", RequestDeadlineSeconds, error) &&
        Read(j, "DatabaseRetryMillis", DatabaseRetryMillis, error) &&
        Read(j, "DatabaseConnectTimeoutSeconds", DatabaseConnectTimeoutSeconds, error) &&
        Read(j, "SqliteBusyTimeoutMillis", SqliteBusyTimeoutMillis, error) &&
        Read(j, "RatesFile", RatesFile, error) && Read(j, "AccessLog", AccessLog, error) &&
        Read(j, "LiveOpsDays", LiveOpsDays, error) && Read(j, "AnalyticsRawDays", AnalyticsRawDays, error) &&
        Read(j, "LiveOpsOpenOnLoopback", LiveOpsOpenOnLoopback, error) &&
        Read(j, "TrustedProxies", TrustedProxies, error) &&
        Read(j, "InstallUploadsPerMinute", InstallUploadsPerMinute, error) &&
        Read(j, "InstallUploadBurst", InstallUploadBurst, error) &&
        Read(j, "InstallReadsPerMinute", InstallReadsPerMinute, error) &&
        Read(j, "InstallReadBurst", InstallReadBurst, error) &&
        Read(j, "InstallReportsPerMinute", InstallReportsPerMinute, error) &&
        Read(j, "InstallReportBurst", InstallReportBurst, error) &&
        Read(j, "InstallAnalyticsPerMinute", InstallAnalyticsPerMinute, error) &&
        Read(j, "InstallAnalyticsBurst", InstallAnalyticsBurst, error) &&
        Read(j, "MaxTrackedInstalls", MaxTrackedInstalls, error);
    if (!ok) return error;
    ProxyTrust trust;
    for (const std::string& entry : TrustedProxies) {
        if (std::string problem = trust.Add(entry); !problem.empty()) return problem;
    }
    if (!Read(j, "ProductsFile", ProductsFile, error)) return error;
    if (ProductsFile.empty()) return "";
    std::filesystem::path products(ProductsFile);
    if (products.is_relative() && !baseDir.empty()) products = std::filesystem::path(baseDir) / products;
    return LoadProducts(products.lexically_normal().string());
}

// The pointer leads into Products and lasts until that vector changes. With duplicate ids the
// first one wins.
const ServerProduct* ServerSettings::FindProduct(const std::string& id) const {
    for (const ServerProduct& p : Products) {
        if (p.Id == id) return &p;
    }
    return nullptr;
}

bool ServerSettings::UsesPostgres() const {
    return Database.rfind("postgresql://", 0) == 0 || Database.rfind("postgres://", 0) == 0;
}

std::string ServerSettings::SqlitePath() const {
    // The prefix is 7 characters long: "sqlite:a.db" gives "a.db", while a bare "sqlite:" falls
    // through to the file under DataDir.
    if (Database.rfind("sqlite:", 0) == 0 && Database.size() > 7) return Database.substr(7);
    return DataDir + "/velmora-server.sqlite";
}
