// The D-Bus wire format for the few messages the accessibility check sends
// and reads.
#include "platform/a11y/switch/dbus_wire.h"

namespace platform::a11y::wire {
namespace {

// Header field codes.
constexpr std::uint8_t fieldPath = 1;
constexpr std::uint8_t fieldInterface = 2;
constexpr std::uint8_t fieldMember = 3;
constexpr std::uint8_t fieldReplySerial = 5;
constexpr std::uint8_t fieldDestination = 6;
constexpr std::uint8_t fieldSignature = 8;
constexpr std::uint8_t flagNoAutoStart = 0x2;
// Far more than any answer to our questions; a longer message is not one.
constexpr std::size_t largestMessage = 1u << 20;

// Rounds up by integer division and leaves a multiple as it is: with a boundary of 8, 13 gives 20
// / 8 * 8 = 16, and 16 gives 23 / 8 * 8 = 16. The boundary must not be zero.
std::size_t aligned(std::size_t offset, std::size_t boundary)
{
    return (offset + boundary - 1) / boundary * boundary;
}

// Padding is worked out from the size of bytes, so one Writer has to hold the message from its
// very first byte; a part built in a Writer of its own could be padded wrongly.
class Writer {
public:
    void pad(std::size_t boundary) { bytes.resize(aligned(bytes.size(), boundary), '\0'); }
    void byte(std::uint8_t value) { bytes.push_back(static_cast<char>(value)); }
    void uint32(std::uint32_t value)
    {
        pad(4);
        for (int shift = 0; shift < 32; shift += 8)
            byte(static_cast<std::uint8_t>(value >> shift));
    }
    // The length leaves out the closing NUL. On a 4-byte boundary "Get" becomes 3 0 0 0 G e t 0.
    void string(std::string_view text)
    {
        uint32(static_cast<std::uint32_t>(text.size()));
        bytes.append(text);
        byte(0);
    }
    void signature(std::string_view text)
    {
        byte(static_cast<std::uint8_t>(text.size()));
        bytes.append(text);
        byte(0);
    }
    // Overwrites four bytes that must already be there, lowest byte first to match uint32, and
    // adds no padding.
    void patch32(std::size_t at, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    }
    std::string bytes;
};

// A header field is a struct of a code and a variant, so it starts on an 8-byte boundary and
// carries its value's type as a signature. A value of type "g" has a one-byte length, the others a
// four-byte one.
void stringField(Writer& out, std::uint8_t code, const char* type, std::string_view value)
{
    out.pad(8);
    out.byte(code);
    out.signature(type);
    if (type[0] == 'g')
        out.signature(value);
    else
        out.string(value);
}

// Reads from a view it does not own, so the data must outlive it. Its position must never pass the
// end, since the size checks subtract it from the unsigned size. A failed read may already have
// skipped padding, so callers give up after one.
class Reader {
public:
    Reader(std::string_view data, bool bigEndianData, std::size_t start = 0)
        : bytes(data), bigEndian(bigEndianData), at(start) {}

    bool align(std::size_t boundary)
    {
        const std::size_t to = aligned(at, boundary);
        if (to > bytes.size())
            return false;
        at = to;
        return true;
    }
    std::optional<std::uint8_t> byte()
    {
        if (at >= bytes.size())
            return std::nullopt;
        return static_cast<std::uint8_t>(bytes[at++]);
    }
    std::optional<std::uint32_t> uint32()
    {
        if (!align(4) || bytes.size() - at < 4)
            return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const auto b = static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
            value |= std::uint32_t{b} << (bigEndian ? 8 * (3 - i) : 8 * i);
        }
        at += 4;
        return value;
    }
    std::optional<std::string> text(std::size_t length)
    {
        // length bytes and their terminating NUL
        if (bytes.size() - at < length + 1 || bytes[at + length] != '\0')
            return std::nullopt;
        std::string value(bytes.substr(at, length));
        at += length + 1;
        return value;
    }
    std::optional<std::string> string()
    {
        auto length = uint32();
        // Bounding the length here also keeps length + 1 in text() from wrapping to zero where
        // size_t has 32 bits.
        if (!length || *length > bytes.size())
            return std::nullopt;
        return text(*length);
    }
    std::optional<std::string> signature()
    {
        auto length = byte();
        if (!length)
            return std::nullopt;
        return text(*length);
    }
    std::size_t position() const { return at; }

private:
    std::string_view bytes;
    bool bigEndian;
    std::size_t at;
};

// The value inside says whether the data is big-endian, so an engaged false is a good answer: test
// the optional before its value.
std::optional<bool> byteOrder(char mark)
{
    if (mark == 'l')
        return false;
    if (mark == 'B')
        return true;
    return std::nullopt;
}

}  // namespace

// The fixed part puts the body length at offset 4, the serial at 8 and the fields' length at 12,
// with the fields from 16 on. The serial must be set beforehand, as SessionBus::queue does, for
// replies are matched by it.
std::string encode(const MethodCall& call)
{
    std::string signature(call.arguments.size(), 's');
    Writer out;
    out.byte('l');
    out.byte(static_cast<std::uint8_t>(MessageType::methodCall));
    out.byte(call.noAutoStart ? flagNoAutoStart : 0);
    out.byte(1);  // protocol version
    out.uint32(0);  // body length, patched below
    out.uint32(call.serial);
    out.uint32(0);  // header fields' length, patched below
    const std::size_t fieldsStart = out.bytes.size();
    stringField(out, fieldPath, "o", call.path);
    stringField(out, fieldInterface, "s", call.interface);
    stringField(out, fieldMember, "s", call.member);
    stringField(out, fieldDestination, "s", call.destination);
    if (!signature.empty())
        stringField(out, fieldSignature, "g", signature);
    // Taken before the padding below, because neither length counts the gap between the fields and
    // the body.
    out.patch32(12, static_cast<std::uint32_t>(out.bytes.size() - fieldsStart));
    out.pad(8);
    const std::size_t bodyStart = out.bytes.size();
    for (const std::string& argument : call.arguments)
        out.string(argument);
    out.patch32(4, static_cast<std::uint32_t>(out.bytes.size() - bodyStart));
    return out.bytes;
}

std::optional<std::size_t> messageSize(std::string_view bytes, bool& invalid)
{
    invalid = false;
    if (bytes.size() < 16)
        return std::nullopt;
    const auto bigEndian = byteOrder(bytes[0]);
    if (!bigEndian || bytes[3] != 1) {
        invalid = true;
        return std::nullopt;
    }
    // The three numbers fill offsets 4 to 15, which the 16-byte check above guarantees, so their
    // results are used untested.
    Reader header(bytes, *bigEndian, 4);
    const std::uint32_t bodyLength = *header.uint32();
    header.uint32();  // serial
    const std::uint32_t fieldsLength = *header.uint32();
    if (bodyLength > largestMessage || fieldsLength > largestMessage) {
        invalid = true;
        return std::nullopt;
    }
    // With 61 bytes of fields and a body of 12, the header's 77 bytes round up to 80 and the
    // message takes 92.
    return aligned(16 + std::size_t{fieldsLength}, 8) + bodyLength;
}

std::optional<Message> decode(std::string_view bytes)
{
    bool invalid = false;
    const auto size = messageSize(bytes, invalid);
    // An exact match is what lets the reads of the fixed part and the cutting out of the body go
    // unchecked below.
    if (!size || *size != bytes.size())
        return std::nullopt;
    Message message;
    message.bigEndian = bytes[0] == 'B';
    const auto type = static_cast<std::uint8_t>(bytes[1]);
    if (type < 1 || type > 4)
        return std::nullopt;
    message.type = static_cast<MessageType>(type);
    Reader reader(bytes, message.bigEndian, 4);
    const std::uint32_t bodyLength = *reader.uint32();
    message.serial = *reader.uint32();
    const std::uint32_t fieldsLength = *reader.uint32();
    const std::size_t fieldsEnd = 16 + std::size_t{fieldsLength};
    // The view stops where the fields end, so a field with too large a length fails instead of
    // reading into the body. Starting at 16 within the whole message keeps the alignment right.
    Reader fields(bytes.substr(0, fieldsEnd), message.bigEndian, 16);
    while (fields.position() < fieldsEnd) {
        if (!fields.align(8))
            return std::nullopt;
        if (fields.position() >= fieldsEnd)
            break;
        const auto code = fields.byte();
        const auto valueType = fields.signature();
        if (!code || !valueType || valueType->size() != 1)
            return std::nullopt;
        switch ((*valueType)[0]) {
        case 'o':
        case 's': {
            // Read only to step over the value and check its form; no text field is kept.
            if (!fields.string())
                return std::nullopt;
            break;
        }
        case 'g': {
            auto value = fields.signature();
            if (!value)
                return std::nullopt;
            if (*code == fieldSignature)
                message.signature = *value;
            break;
        }
        case 'u': {
            auto value = fields.uint32();
            if (!value)
                return std::nullopt;
            if (*code == fieldReplySerial)
                message.replySerial = *value;
            break;
        }
        default:
            return std::nullopt;  // no header field has another type
        }
    }
    const std::size_t bodyStart = aligned(fieldsEnd, 8);
    // A copy, since SessionBus::collect erases the received bytes right after decoding.
    message.body = std::string(bytes.substr(bodyStart, bodyLength));
    return message;
}

namespace {

// The 32-bit value of a reply's variant when it holds the type wanted,
// through the few variants a service may wrap around it.
std::optional<std::uint32_t> variantWord(const Message& message, std::string_view wanted)
{
    if (message.type != MessageType::methodReturn || message.signature != "v")
        return std::nullopt;
    // The body starts on an 8-byte boundary of the message, so counting from its own zero gives
    // the same alignment.
    Reader reader(message.body, message.bigEndian);
    // Up to four signatures are read. For a plain boolean the first is 1 'b' 0, ending at offset
    // 3, and the value follows at 4 after one byte of padding.
    for (int depth = 0; depth < 4; ++depth) {
        const auto type = reader.signature();
        if (!type)
            return std::nullopt;
        if (*type == wanted)
            return reader.uint32();
        if (*type != "v")
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<bool> variantBoolean(const Message& message)
{
    const auto value = variantWord(message, "b");
    // A boolean travels as a 32-bit word in which only 0 and 1 are valid; anything else counts as
    // no answer, not as true.
    if (!value || *value > 1)
        return std::nullopt;
    return *value == 1;
}

std::optional<std::uint32_t> variantUnsigned(const Message& message)
{
    return variantWord(message, "u");
}

std::optional<std::string> firstString(const Message& message)
{
    // Only the first value matters, so a signature such as "su" passes too.
    if (message.type != MessageType::methodReturn || message.signature.empty() || message.signature[0] != 's')
        return std::nullopt;
    Reader reader(message.body, message.bigEndian);
    return reader.string();
}

}  // namespace platform::a11y::wire
