#include "api/ConvertCurrency.h"

#include "platform/net/UrlText.h"

std::string ConvertCurrency::ToQuery(const ConvertCurrencyRequestDTO& request) {
    return "from=" + UrlText::Encode(request.from) + "&to=" + UrlText::Encode(request.to) +
           "&amount=" + UrlText::Encode(request.amount);
}

bool ConvertCurrency::FromQuery(const QueryLookup& query, ConvertCurrencyRequestDTO& out,
                                std::string* reason) {
    std::optional<std::string> from = query("from"), to = query("to"), amount = query("amount");
    if (!from || !to || !amount) {
        if (reason) *reason = "from, to and amount are required";
        return false;
    }
    out = {std::move(*from), std::move(*to), std::move(*amount)};
    return true;
}
