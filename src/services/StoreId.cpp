#include "services/StoreId.h"

#include "platform/services/ProductCatalogue.h"

const std::string& StoreId::Id() const {
    static const std::string NONE;
    const CatalogueProduct* product = ProductCatalogue::Shipped().FindSlot(_slot);
    return product ? product->Id : NONE;
}
