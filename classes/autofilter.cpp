// The host class XLAutoFilterQKT.
#include <iterator>

#include "classes.h"
#include "services.h"

namespace {

void AutoFilterDestructor(REALobject self) { ReleaseDependentData(self, XLSAutoFilterClass); }

REALproperty properties[] = {
    HandleProperty(),
    OwnerProperty("Owner", "Variant"),
};

REALmethodRecord methods[] = {
    {Handler(&DependentConstructor), nullptr, "Constructor", kDependentConstructorFlags, {}},
};

}  // namespace

REALclassDefinition XLSAutoFilterClass = {
    .version = 13,
    .name = "XLAutoFilterQKT",
    .dataSize = sizeof(XLSAutoFilterData),
    .destructor = &AutoFilterDestructor,
    .properties = properties,
    .propertyCount = std::size(properties),
    .methods = methods,
    .methodCount = std::size(methods),
    .flags = kClassFlags,
};
