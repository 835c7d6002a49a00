// The host class XLFilterColumnQKT.
#include <iterator>

#include "classes.h"
#include "services.h"

namespace {

void FilterColumnDestructor(REALobject self) { ReleaseDependentData(self, XLSFilterColumnClass); }

REALproperty properties[] = {
    HandleProperty(),
    OwnerProperty("Owner", "Variant"),
};

REALmethodRecord methods[] = {
    {Handler(&DependentConstructor), nullptr, "Constructor", kDependentConstructorFlags, {}},
};

}  // namespace

REALclassDefinition XLSFilterColumnClass = {
    .version = 13,
    .name = "XLFilterColumnQKT",
    .dataSize = sizeof(XLSFilterColumnData),
    .destructor = &FilterColumnDestructor,
    .properties = properties,
    .propertyCount = std::size(properties),
    .methods = methods,
    .methodCount = std::size(methods),
    .flags = kClassFlags,
};
