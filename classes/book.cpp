// The host class XLBookQKT.
#include <iterator>

#include "binding.h"
#include "classes.h"
#include "host_values.h"
#include "services.h"

namespace {

// The workbook object owns its library workbook; without the release entry
// (a library build that lacks it) the workbook is left as it is.
void BookDestructor(REALobject self) {
  auto* data = InstanceData<XLSBookData>(self, XLSBookClass);
  if (data->handle && gBinding._xlBookReleaseW) gBinding._xlBookReleaseW(data->handle);
  data->handle = nullptr;
}

// Both creation entries are required whichever kind is asked for; a failed
// creation leaves the object without a library workbook and raises nothing.
void BookConstructor(REALobject self, RBBoolean xml) {
  if (!XL_ENTRY_BOUND(_xlCreateBookCW) || !XL_ENTRY_BOUND(_xlCreateXMLBookCW)) return;
  InstanceData<XLSBookData>(self, XLSBookClass)->handle =
      xml ? gBinding._xlCreateXMLBookCW() : gBinding._xlCreateBookCW();
}

REALstring BookErrorMessageW(REALobject self, RBWord) {
  if (!XL_ENTRY_BOUND(_xlBookErrorMessageW)) return nullptr;
  BookHandle book = InstanceData<XLSBookData>(self, XLSBookClass)->handle;
  if (!book) return BuildASCIIString("No book.");
  return BuildASCIIString(gBinding._xlBookErrorMessageW(book));
}

REALproperty properties[] = {
    HandleProperty(),
    {.name = "ErrorMessage", .type = "string", .flags = kPropertyFlags, .getter = Handler(&BookErrorMessageW)},
};

REALmethodRecord methods[] = {
    {Handler(&BookConstructor), nullptr, "Constructor(xml as boolean = false)", kMethodFlags, {}},
};

}  // namespace

REALclassDefinition XLSBookClass = {
    .version = 13,
    .name = "XLBookQKT",
    .dataSize = sizeof(XLSBookData),
    .destructor = &BookDestructor,
    .properties = properties,
    .propertyCount = std::size(properties),
    .methods = methods,
    .methodCount = std::size(methods),
    .flags = kClassFlags,
};
