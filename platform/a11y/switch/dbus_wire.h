// Just enough of the D-Bus wire format to ask the session bus a few questions
// before anything is loaded: method calls with string arguments as bytes, and
// the replies read back (a variant boolean or number, a string). Every read is checked
// against the end of the bytes, in either byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::a11y::wire {

enum class MessageType : std::uint8_t { methodCall = 1, methodReturn = 2, error = 3, signal = 4 };

struct MethodCall {
    std::uint32_t serial = 0;
    std::string destination;
    std::string path;
    std::string interface;
    std::string member;
    std::vector<std::string> arguments;  // all strings
    bool noAutoStart = false;            // do not start the destination's service to answer
};

// The call as bytes, little-endian.
std::string encode(const MethodCall& call);

struct Message {
    MessageType type = MessageType::signal;
    std::uint32_t serial = 0;
    std::uint32_t replySerial = 0;  // 0: none
    std::string signature;          // of the body
    std::string body;
    bool bigEndian = false;
};

// The size of the message at the front of bytes once enough of it is there
// to tell: nullopt while more is needed. Throws nothing; a malformed front
// gives invalid = true.
std::optional<std::size_t> messageSize(std::string_view bytes, bool& invalid);
// One whole message (exactly messageSize bytes); nullopt when malformed.
std::optional<Message> decode(std::string_view bytes);

// Reply bodies: a variant holding a boolean ("v" of "b") or an unsigned
// number ("v" of "u"), also inside further variants, and one string ("s").
std::optional<bool> variantBoolean(const Message& message);
std::optional<std::uint32_t> variantUnsigned(const Message& message);
std::optional<std::string> firstString(const Message& message);

}  // namespace platform::a11y::wire
