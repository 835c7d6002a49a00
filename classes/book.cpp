// The host class XLBookQKT.
#include <iterator>

#include "binding.h"
#include "classes.h"
#include "services.h"

namespace {

// The workbook object owns its library workbook; without the release entry
// (a library build that lacks it) the workbook is left as it is.
void BookDestructor(REALobject self) {
  auto* data = InstanceData<XLSBookData>(self, XLSBookClass);
  if (data->handle && gBinding._xlBookReleaseW) gBinding._xlBookReleaseW(data->handle);
  data->handle = nullptr;
}

REALproperty properties[] = {
    HandleProperty(),
};

}  // namespace

REALclassDefinition XLSBookClass = {
    .version = 13,
    .name = "XLBookQKT",
    .dataSize = sizeof(XLSBookData),
    .destructor = &BookDestructor,
    .properties = properties,
    .propertyCount = std::size(properties),
    .flags = kClassFlags,
};
