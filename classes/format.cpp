// The host class XLFormatQKT.
#include <iterator>

#include "classes.h"
#include "services.h"

namespace {

void FormatDestructor(REALobject self) { ReleaseDependentData(self, XLSFormatClass); }

REALproperty properties[] = {
    HandleProperty(),
    OwnerProperty("Owner", "Variant"),
};

REALmethodRecord methods[] = {
    {Handler(&DependentConstructor), nullptr, "Constructor", kDependentConstructorFlags, {}},
};

}  // namespace

REALclassDefinition XLSFormatClass = {
    .version = 13,
    .name = "XLFormatQKT",
    .dataSize = sizeof(XLSFormatData),
    .destructor = &FormatDestructor,
    .properties = properties,
    .propertyCount = std::size(properties),
    .methods = methods,
    .methodCount = std::size(methods),
    .flags = kClassFlags,
};
