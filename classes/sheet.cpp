// The host class XLSheetQKT.
#include <iterator>

#include "classes.h"
#include "services.h"

namespace {

void SheetDestructor(REALobject self) { ReleaseDependentData(self, XLSSheetClass); }

REALproperty properties[] = {
    HandleProperty(),
    OwnerProperty("Book", "XLBookQKT"),
};

REALmethodRecord methods[] = {
    {Handler(&DependentConstructor), nullptr, "Constructor", kDependentConstructorFlags, {}},
};

}  // namespace

REALclassDefinition XLSSheetClass = {
    .version = 13,
    .name = "XLSheetQKT",
    .dataSize = sizeof(XLSSheetData),
    .destructor = &SheetDestructor,
    .properties = properties,
    .propertyCount = std::size(properties),
    .methods = methods,
    .methodCount = std::size(methods),
    .flags = kClassFlags,
};
