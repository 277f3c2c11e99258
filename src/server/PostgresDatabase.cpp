#include "server/PostgresDatabase.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "server/StorageError.h"

namespace {

// Text form of a bound value; reals keep every digit so they read back exactly.
std::optional<std::string> ParameterText(const SqlValue& v) {
    if (std::holds_alternative<std::int64_t>(v)) return std::to_string(std::get<std::int64_t>(v));
    if (std::holds_alternative<double>(v)) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", std::get<double>(v));
        return std::string(buf);
    }
    if (std::holds_alternative<std::string>(v)) return std::get<std::string>(v);
    // A value of no other kind becomes nullopt, which Execute sends as SQL NULL.
    return std::nullopt;
}

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

}  // namespace

PostgresDatabase::PostgresDatabase(const std::string& url, int connectTimeoutSeconds) {
    // The URL is handed over whole as "dbname" (expanded by libpq). It comes last, so what the URL
    // sets itself (connect_timeout, application_name) wins over these defaults.
    std::string timeout = std::to_string(connectTimeoutSeconds);
    const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {timeout.c_str(), "velmora-server", url.c_str(), nullptr};
    _conn = PQconnectdbParams(keys, values, 1);
    if (_conn == nullptr || PQstatus(_conn) != CONNECTION_OK) {
        // The message belongs to the connection, so it is copied before PQfinish frees it. The
        // connection must be closed here, because the destructor does not run when a constructor
        // throws.
        std::string msg = _conn ? PQerrorMessage(_conn) : "out of memory";
        while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
        PQfinish(_conn);
        _conn = nullptr;
        throw StorageUnavailable("cannot connect to PostgreSQL: " + msg);
    }
    ResultPtr r(PQexec(_conn, "SET client_min_messages TO warning"));
}

PostgresDatabase::~PostgresDatabase() {
    if (_conn) PQfinish(_conn);
}

bool PostgresDatabase::IsHealthy() const {
    // Reads the status libpq holds locally, without asking the server, so a dropped connection
    // shows only after a command has failed on it.
    return _conn != nullptr && PQstatus(_conn) == CONNECTION_OK;
}

SqlResult PostgresDatabase::Execute(std::string_view sql, const std::vector<SqlValue>& params) {
    std::vector<std::optional<std::string>> texts;
    texts.reserve(params.size());
    for (const SqlValue& v : params) texts.push_back(ParameterText(v));
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& t : texts) values.push_back(t ? t->c_str() : nullptr);

    std::string text(sql);
    ResultPtr r;
    auto known = _prepared.find(text);
    if (known == _prepared.end() && !params.empty() && _prepared.size() < MAX_PREPARED) {
        const std::string name = "s" + std::to_string(_prepared.size());
        ResultPtr prepared(
            PQprepare(_conn, name.c_str(), text.c_str(), static_cast<int>(values.size()), nullptr));
        if (prepared && PQresultStatus(prepared.get()) == PGRES_COMMAND_OK)
            known = _prepared.emplace(text, name).first;
        else
            r = std::move(prepared);  // its failure is reported below, as the statement's own
    }
    if (!r) {
        if (known != _prepared.end())
            r.reset(PQexecPrepared(_conn, known->second.c_str(), static_cast<int>(values.size()),
                                   values.data(), nullptr, nullptr, 0));
        else
            r.reset(PQexecParams(_conn, text.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                 nullptr, nullptr, 0));
    }
    ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        std::string msg = PQerrorMessage(_conn);
        while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
        if (PQstatus(_conn) != CONNECTION_OK) throw StorageUnavailable("PostgreSQL connection lost: " + msg);
        // Serialisation failures and admin shutdowns are transient: the request may be retried.
        const char* state = r ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr;
        std::string code = state ? state : "";
        if (code.rfind("08", 0) == 0 || code.rfind("57P", 0) == 0 || code == "40001" || code == "40P01" ||
            code == "53300") {
            throw StorageUnavailable("PostgreSQL: " + msg);
        }
        throw StorageError("PostgreSQL: " + msg);
    }
    SqlResult result;
    const int rows = PQntuples(r.get());
    const int columns = PQnfields(r.get());
    result.Rows.reserve(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        SqlRow row;
        row.Columns.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(r.get(), i, c)) {
                row.Columns.emplace_back(std::nullopt);
            } else {
                row.Columns.emplace_back(std::string(PQgetvalue(r.get(), i, c),
                                                     static_cast<std::size_t>(PQgetlength(r.get(), i, c))));
            }
        }
        result.Rows.push_back(std::move(row));
    }
    const char* affected = PQcmdTuples(r.get());
    result.Affected = (affected && *affected) ? std::strtoll(affected, nullptr, 10) : 0;
    return result;
}

void PostgresDatabase::ExecuteScript(std::string_view sql) {
    std::string text(sql);
    // PQexec takes several statements separated by semicolons and stops at the first that fails.
    // Unless the script controls transactions itself, they run as one.
    ResultPtr r(PQexec(_conn, text.c_str()));
    ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        std::string msg = PQerrorMessage(_conn);
        if (PQstatus(_conn) != CONNECTION_OK) throw StorageUnavailable("PostgreSQL connection lost: " + msg);
        throw StorageError("PostgreSQL: " + msg);
    }
}
