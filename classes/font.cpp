// The host class XLFontQKT.
#include <iterator>

#include "classes.h"
#include "services.h"

namespace {

void FontDestructor(REALobject self) { ReleaseDependentData(self, XLSFontClass); }

REALproperty properties[] = {
    HandleProperty(),
    OwnerProperty("Owner", "Variant"),
};

REALmethodRecord methods[] = {
    {Handler(&DependentConstructor), nullptr, "Constructor", kDependentConstructorFlags, {}},
};

}  // namespace

REALclassDefinition XLSFontClass = {
    .version = 13,
    .name = "XLFontQKT",
    .dataSize = sizeof(XLSFontData),
    .destructor = &FontDestructor,
    .properties = properties,
    .propertyCount = std::size(properties),
    .methods = methods,
    .methodCount = std::size(methods),
    .flags = kClassFlags,
};
