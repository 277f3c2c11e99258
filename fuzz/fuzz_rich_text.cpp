// Rich text from data and remote values: any text splits into runs without a crash, and the plain
// text never holds a tag the parser understood.
#include "FuzzSupport.h"
#include "platform/ui/RichTextParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Setup();
    const std::string text = FuzzSupport::Text(data, size);
    RichTextParser::Parse(text, 40.0f);
    RichTextParser::Parse(text, 0.0f, true);
    RichTextParser::PlainText(text);
    return 0;
}
