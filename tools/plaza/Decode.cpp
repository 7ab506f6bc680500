#include "Decode.h"

#include <cstdio>
#include <cstring>

#include "channel/ChannelWire.h"
#include "win/CodePage.h"

namespace plaza {

namespace {

template <class T>
T At(const std::vector<unsigned char>& data, std::size_t offset) {
  T value {};
  if (offset + sizeof(T) <= data.size()) std::memcpy(&value, data.data() + offset, sizeof(T));
  return value;
}

std::string Hex(const unsigned char* data, std::size_t size) {
  static const char digits[] = "0123456789abcdef";
  const std::size_t shown = size > 64 ? 64 : size;
  std::string out;
  for (std::size_t i = 0; i < shown; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  if (shown < size) out += "...";
  return out;
}

std::string Sized(const unsigned char* data, std::size_t size) {
  std::string out = "size=" + std::to_string(size);
  if (size > 0) out += " hex=" + Hex(data, size);
  return out;
}

// A GBK text of at most `size` bytes, shown in UTF-8 and quoted.
std::string Text(const unsigned char* data, std::size_t size) {
  std::size_t length = strnlen(reinterpret_cast<const char*>(data), size);
  return "\"" + win::AnsiToUtf8Lossy(std::string(reinterpret_cast<const char*>(data), length)) + "\"";
}

std::string Number(unsigned value) { return std::to_string(value); }

std::string HexNumber(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%08x", value);
  return text;
}

std::string DescribeRelay(const std::vector<unsigned char>& data) {
  if (data.size() < 4) return "relay short " + Sized(data.data(), data.size());
  const unsigned main = At<std::uint16_t>(data, 0);
  const unsigned sub = At<std::uint16_t>(data, 2);
  const unsigned char* p = data.data() + 4;
  const std::size_t n = data.size() - 4;
  std::string out = "relay " + Number(main) + "/" + Number(sub) + " ";
  std::vector<unsigned char> payload(p, p + n);
  if (main == 100 && sub == 301 && n == 0) return out + "heartbeat";
  if (main == 101 && sub == 1 && n == 1) return out + "lookon-option allow=" + Number(p[0]);
  if (main == 101 && sub == 2) return out + "ready " + Sized(p, n);
  if (main == 101 && sub == 3 && n == 8)
    return out + "lookon-control user=" + Number(At<std::uint32_t>(payload, 0)) + " allow=" + Number(p[4]);
  if (main == 101 && sub == 200 && n >= 16) {
    const unsigned length = At<std::uint16_t>(payload, 0);
    out += "chat from=" + Number(At<std::uint32_t>(payload, 8)) + " to=" + Number(At<std::uint32_t>(payload, 12)) +
           " color=" + HexNumber(At<std::uint32_t>(payload, 4)) + " length=" + Number(length) +
           " size=" + Number(static_cast<unsigned>(n));
    return out + " text=" + Text(p + 16, n - 16);
  }
  if (main == 2 && sub == 3 && n == 0) return out + "leave";
  if (main == 2 && sub == 32 && n == 52) return out + "join-reply answer=" + Number(At<std::uint16_t>(payload, 40));
  return out + Sized(p, n);
}

}  // namespace

bool IsHeartbeat(const Message& message) {
  return message.own == channel::kOwnMessage && message.main == 1 && message.sub == 1 && message.data.size() == 4 &&
         At<std::uint16_t>(message.data, 0) == 100 && At<std::uint16_t>(message.data, 2) == 301;
}

std::string DescribeClientMessage(const Message& m) {
  if (m.own == channel::kOwnFarewell) {
    const unsigned reason = m.data.empty() ? 0 : m.data[0];
    return std::string("farewell reason=") +
           (reason == channel::kFarewellLeave        ? "leave"
            : reason == channel::kFarewellRoomClosed ? "room-closed"
                                                     : Number(reason));
  }
  const std::string head = Number(m.main) + "/" + Number(m.sub) + " ";
  const std::vector<unsigned char>& d = m.data;
  if (m.main == 1 && m.sub == 1) return head + DescribeRelay(d);
  if (m.main == 4 && m.sub == 3 && d.size() == 4)
    return head + "join-table current=" + Number(At<std::uint16_t>(d, 0)) + " target=" + Number(At<std::uint16_t>(d, 2));
  if (m.main == 4 && m.sub == 5 && d.empty()) return head + "sign-up";
  if (m.main == 4 && m.sub == 6 && d.size() == 2) return head + "usage action=" + Number(At<std::uint16_t>(d, 0));
  if (m.main == 6 && m.sub == 1 && d.size() == 4) return head + "head-request value=" + Number(At<std::uint32_t>(d, 0));
  return head + Sized(d.data(), d.size());
}

}  // namespace plaza
