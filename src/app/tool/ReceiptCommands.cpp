/*
 * Works on the receipts of a local store: checks one, lists those in the ledger or prints the
 * public key. Each subcommand fills its part of a shared ReceiptOptions, and its callback hands
 * that to RunVerify, RunList or RunPublicKey. These read their files through ReadWhole, and a
 * refused receipt, or a ledger or key missing from the save folder, ends in exit code 1.
 */
#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/common/Flags.h"
#include "app/tool/ToolCommands.h"
#include "platform/services/LocalStorePurchasingService.h"
#include "platform/services/StoreReceipt.h"

namespace {
struct ReceiptOptions {
    std::string Receipt;
    std::string PublicKey;
    std::string DataDir;
};

std::string ReadWhole(const std::string& path) {
    // A file that cannot be opened gives "", the same as an empty one, so RunList and RunPublicKey
    // test for existence first. Binary mode keeps line ends as stored.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void RunVerify(const ReceiptOptions& options) {
    // A receipt is its JSON text, or the name of a file holding it.
    std::string receipt = options.Receipt;
    std::error_code ec;
    // Text starting with a brace is taken as JSON and is not looked up as a path. With an
    // error_code, is_regular_file returns false for an unusable name instead of throwing, and the
    // text then goes to Verify as it is.
    if (!receipt.empty() && receipt.front() != '{' && std::filesystem::is_regular_file(receipt, ec))
        receipt = ReadWhole(receipt);
    while (!receipt.empty() && (receipt.back() == '\n' || receipt.back() == '\r')) receipt.pop_back();
    // Trailing line ends are gone by now, so a receipt file that ends in a newline is checked on
    // the same text as one passed as an argument.
    const StoreReceipt::Check check = StoreReceipt::Verify(receipt, ReadWhole(options.PublicKey));
    if (!check.Valid) {
        std::cout << "Receipt refused: " << check.Reason << "\n";
        throw CLI::RuntimeError(1);
    }
    std::cout << "Receipt verified: transaction " << check.Purchase.TransactionId << ", product "
              << check.Purchase.ProductId << ", bought at " << check.Purchase.PurchaseTimeMs << " ms\n";
}

void RunList(const ReceiptOptions& options) {
    const std::string path = options.DataDir + "/" + LocalStorePurchasingService::LEDGER_FILE;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        std::cerr << "velmora-tool: no store ledger at " << path << "\n";
        throw CLI::RuntimeError(1);
    }
    // Exceptions are switched off, so malformed or empty text comes back as a discarded value and
    // gets the message below.
    auto ledger = nlohmann::json::parse(ReadWhole(path), nullptr, false);
    if (ledger.is_discarded() || !ledger.is_object()) {
        std::cerr << "velmora-tool: the store ledger " << path << " is not a JSON object\n";
        throw CLI::RuntimeError(1);
    }
    for (const char* list : {"History"}) {
        // A ledger without a History array prints nothing and still succeeds.
        if (!ledger.contains(list) || !ledger[list].is_array()) continue;
        for (const auto& entry : ledger[list])
            if (entry.is_object() && entry.contains("Receipt") && entry["Receipt"].is_string())
                std::cout << entry.value("ProductId", std::string()) << " "
                          << entry["Receipt"].get<std::string>() << "\n";
    }
}

void RunPublicKey(const ReceiptOptions& options) {
    const std::string path = options.DataDir + "/" + LocalStorePurchasingService::PUBLIC_KEY_FILE;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        std::cerr << "velmora-tool: no store public key at " << path
                  << " (the game makes one on first start)\n";
        throw CLI::RuntimeError(1);
    }
    // No newline is added: the output matches the file byte for byte and can be redirected into a
    // key file.
    std::cout << ReadWhole(path);
}
}  // namespace

void RegisterReceiptCommands(Flags& tool) {
    Flags receipt = tool.Sub("receipt", "Receipts of the stand-in store");
    receipt.App().require_subcommand(1);
    auto options = std::make_shared<ReceiptOptions>();

    Flags verify = receipt.Sub(
        "verify", "Check a receipt's signature with the store's public key (exit code 1 when it is refused)");
    verify.Text("RECEIPT", options->Receipt, "The receipt's JSON text, or a file holding it")->required();
    verify.File("--public-key", options->PublicKey, "The store's public key (PEM), store_public_key.pem")
        ->required();
    verify.App().callback([options] { RunVerify(*options); });

    Flags list =
        receipt.Sub("list", "Print the receipt of every purchase the stand-in store has made, oldest first");
    list.Folder("--data-dir", options->DataDir, "Save folder, the one holding store_ledger.json")->required();
    list.App().callback([options] { RunList(*options); });

    Flags key = receipt.Sub("public-key", "Print the stand-in store's public key (PEM), for a backend");
    key.Folder("--data-dir", options->DataDir, "Save folder, the one holding store_public_key.pem")
        ->required();
    key.App().callback([options] { RunPublicKey(*options); });
}
