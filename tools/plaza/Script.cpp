#include "Script.h"

#include <cstring>
#include <sstream>
#include <stdexcept>

#include "win/CodePage.h"

namespace plaza {

namespace {

struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Field {
  const char* key;
  std::size_t offset;
  std::size_t width;  // 1, 2 or 4 for numbers; the field size for texts
  bool text;
};

// Room configuration, 2/1.
const Field kConfigFields[] = {
    {"user", 0, 4, false},     {"table", 4, 2, false},    {"chair", 6, 2, false},    {"kind", 8, 2, false},
    {"attr1", 10, 2, false},   {"attr2", 12, 2, false},   {"chairs", 14, 2, false},  {"attr4", 16, 1, false},
    {"attr3", 20, 4, false},   {"text1", 24, 32, true},   {"text2", 56, 32, true},   {"mode", 88, 4, false},
    {"attr5", 92, 4, false},   {"attr6", 96, 4, false},   {"attr7", 100, 2, false},  {"attr8", 104, 4, false},
    {"attr9", 108, 4, false},  {"attr10", 112, 2, false}, {"attr11", 116, 4, false}, {"attr12", 120, 2, false},
    {"attr13", 122, 2, false}, {"text3", 124, 32, true},  {"text4", 156, 33, true},
};

// User enters, 3/1: the 92-byte head.
const Field kEnterFields[] = {
    {"info1", 0, 2, false},   {"user", 4, 4, false},     {"info2", 8, 4, false},    {"info3", 12, 4, false},
    {"info4", 16, 4, false},  {"score2", 20, 4, false},  {"info5", 24, 1, false},   {"attribute", 25, 1, false},
    {"info6", 26, 1, false},  {"table", 28, 2, false},   {"chair", 30, 2, false},   {"status", 32, 1, false},
    {"score3", 36, 4, false}, {"score10", 40, 4, false}, {"score11", 44, 4, false}, {"score5", 48, 4, false},
    {"score6", 52, 4, false}, {"score7", 56, 4, false},  {"score8", 60, 4, false},  {"score4", 64, 4, false},
    {"info8", 68, 4, false},  {"info7", 76, 2, false},   {"info9", 80, 4, false},   {"score12", 84, 4, false},
    {"score13", 88, 4, false},
};

// User score, 3/3.
const Field kScoreFields[] = {
    {"score1", 0, 4, false},   {"user", 4, 4, false},     {"score2", 8, 4, false},   {"score9", 12, 4, false},
    {"score3", 16, 4, false},  {"score5", 28, 4, false},  {"score6", 32, 4, false},  {"score7", 36, 4, false},
    {"score8", 40, 4, false},  {"score4", 44, 4, false},  {"score10", 56, 4, false}, {"score11", 60, 4, false},
    {"score12", 64, 4, false}, {"score13", 68, 4, false},
};

const Field kStatusFields[] = {{"user", 0, 4, false}, {"table", 4, 2, false}, {"status", 6, 1, false}};
const Field kAttributeFields[] = {{"attribute", 0, 1, false}, {"user", 4, 4, false}};

std::uint32_t Number(const std::string& text) {
  if (text.empty()) throw Fault("empty number");
  std::size_t used = 0;
  unsigned long long value = 0;
  try {
    value = std::stoull(text, &used, 0);
  } catch (const std::exception&) {
    throw Fault("not a number: " + text);
  }
  if (used != text.size() || value > 0xFFFFFFFFull) throw Fault("not a 32-bit number: " + text);
  return static_cast<std::uint32_t>(value);
}

std::vector<unsigned char> Hex(const std::string& text) {
  std::vector<unsigned char> bytes;
  std::string digits;
  for (char c : text)
    if (c != ' ' && c != ':' && c != '-' && c != '.') digits += c;
  if (digits.size() % 2 != 0) throw Fault("odd number of hex digits");
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    char pair[3] = {digits[i], digits[i + 1], 0};
    char* end = nullptr;
    long value = std::strtol(pair, &end, 16);
    if (end != pair + 2) throw Fault("bad hex digits: " + std::string(pair));
    bytes.push_back(static_cast<unsigned char>(value));
  }
  return bytes;
}

std::string Gbk(const std::string& utf8) {
  auto ansi = win::Utf8ToAnsi(utf8);
  if (!ansi) throw Fault("text has no GBK form: " + utf8);
  return *ansi;
}

void Put(std::vector<unsigned char>& out, std::size_t offset, std::uint32_t value, std::size_t width) {
  if (out.size() < offset + width) out.resize(offset + width, 0);
  if (width < 4 && value >> (8 * width) != 0) throw Fault("value too large for its field: " + std::to_string(value));
  std::memcpy(out.data() + offset, &value, width);
}

void Append(std::vector<unsigned char>& out, std::uint32_t value, std::size_t width) { Put(out, out.size(), value, width); }

void Append(std::vector<unsigned char>& out, const std::vector<unsigned char>& bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

void Append(std::vector<unsigned char>& out, const std::string& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

template <std::size_t N>
std::vector<unsigned char> Record(const Command& c, const Field (&fields)[N], std::size_t size,
                                  const std::vector<std::string>& extra = {}) {
  std::vector<unsigned char> out(size, 0);
  for (const auto& [key, value] : c.values) {
    bool known = false;
    for (const Field& f : fields) {
      if (key != f.key) continue;
      known = true;
      if (f.text) {
        std::string gbk = Gbk(value);
        if (gbk.size() >= f.width) throw Fault(key + " is longer than " + std::to_string(f.width - 1) + " bytes");
        std::memcpy(out.data() + f.offset, gbk.data(), gbk.size());
      } else {
        Put(out, f.offset, Number(value), f.width);
      }
    }
    for (const std::string& e : extra) known = known || key == e;
    if (!known) throw Fault("unknown argument " + key + "= for " + c.verb);
  }
  return out;
}

// The size= argument cuts or pads a record, to play malformed messages.
void ApplySize(const Command& c, std::vector<unsigned char>& data) {
  auto it = c.values.find("size");
  if (it != c.values.end()) data.resize(Number(it->second), 0);
}

std::string Value(const Command& c, const std::string& key, const std::string& fallback = "") {
  auto it = c.values.find(key);
  return it == c.values.end() ? fallback : it->second;
}

bool Has(const Command& c, const std::string& key) { return c.values.count(key) != 0; }

// Payload from hex= and/or text= (text is GBK and terminated).
std::vector<unsigned char> Payload(const Command& c) {
  std::vector<unsigned char> data;
  if (Has(c, "hex")) Append(data, Hex(Value(c, "hex")));
  if (Has(c, "text")) {
    Append(data, Gbk(Value(c, "text")));
    data.push_back(0);
  }
  return data;
}

void MainSub(const std::string& word, std::uint16_t* main, std::uint16_t* sub) {
  auto slash = word.find('/');
  if (slash == std::string::npos) throw Fault("want main/sub, got " + word);
  std::uint32_t m = Number(word.substr(0, slash));
  std::uint32_t s = Number(word.substr(slash + 1));
  if (m > 0xFFFF || s > 0xFFFF) throw Fault("command numbers are 16-bit: " + word);
  *main = static_cast<std::uint16_t>(m);
  *sub = static_cast<std::uint16_t>(s);
}

Message Make(std::uint16_t main, std::uint16_t sub, std::vector<unsigned char> data = {}) {
  Message m;
  m.main = main;
  m.sub = sub;
  m.data = std::move(data);
  return m;
}

// A game-server packet relayed to the client (1/2).
Message Relay(std::uint16_t main, std::uint16_t sub, const std::vector<unsigned char>& payload) {
  std::vector<unsigned char> data;
  Append(data, main, 2);
  Append(data, sub, 2);
  Append(data, payload);
  return Make(1, 2, std::move(data));
}

void Descriptor(std::vector<unsigned char>& out, std::uint16_t type, const std::vector<unsigned char>& data) {
  if (data.size() > 0xFFFF) throw Fault("descriptor too long");
  Append(out, static_cast<std::uint32_t>(data.size()), 2);
  Append(out, type, 2);
  Append(out, data);
}

void TextDescriptor(std::vector<unsigned char>& out, std::uint16_t type, const std::string& utf8) {
  std::string gbk = Gbk(utf8);
  std::vector<unsigned char> data(gbk.begin(), gbk.end());
  data.push_back(0);
  Descriptor(out, type, data);
}

int Integer(const std::string& text) { return static_cast<int>(Number(text)); }

Step Build(const Command& c) {
  Step step;
  step.line = c.line;
  step.kind = Step::Kind::kSend;
  std::ostringstream what;
  what << c.verb;
  for (const auto& w : c.words) what << ' ' << w;
  for (const auto& [k, v] : c.values) what << ' ' << k << '=' << v;
  step.text = what.str();

  const std::string& v = c.verb;
  auto word = [&](std::size_t i) -> const std::string& {
    if (i >= c.words.size()) throw Fault(v + " wants " + std::to_string(i + 1) + " word(s)");
    return c.words[i];
  };

  if (v == "config") {
    auto data = Record(c, kConfigFields, 192, {"size"});
    ApplySize(c, data);
    step.messages.push_back(Make(2, 1, data));
  } else if (v == "enter") {
    auto data = Record(c, kEnterFields, 92, {"name", "text1", "text2", "text3", "chatlimit", "desc", "size"});
    if (Has(c, "name")) TextDescriptor(data, 11, Value(c, "name"));
    if (Has(c, "text1")) TextDescriptor(data, 3, Value(c, "text1"));
    if (Has(c, "text2")) TextDescriptor(data, 301, Value(c, "text2"));
    if (Has(c, "text3")) TextDescriptor(data, 9, Value(c, "text3"));
    if (Has(c, "chatlimit")) Descriptor(data, 304, {static_cast<unsigned char>(Number(Value(c, "chatlimit")))});
    if (Has(c, "desc")) {
      std::string d = Value(c, "desc");
      auto colon = d.find(':');
      if (colon == std::string::npos) throw Fault("desc= wants TYPE:HEX");
      Descriptor(data, static_cast<std::uint16_t>(Number(d.substr(0, colon))), Hex(d.substr(colon + 1)));
    }
    ApplySize(c, data);
    step.messages.push_back(Make(3, 1, data));
  } else if (v == "status") {
    auto data = Record(c, kStatusFields, 8, {"size"});
    ApplySize(c, data);
    step.messages.push_back(Make(3, 2, data));
  } else if (v == "score") {
    auto data = Record(c, kScoreFields, 72, {"size"});
    ApplySize(c, data);
    step.messages.push_back(Make(3, 3, data));
  } else if (v == "playing" || v == "seated") {
    step.messages.push_back(Make(3, v == "playing" ? 4 : 5));
  } else if (v == "ownvalue") {
    std::vector<unsigned char> data;
    Append(data, Number(word(0)), 4);
    step.messages.push_back(Make(3, 6, data));
  } else if (v == "attribute") {
    auto data = Record(c, kAttributeFields, 8, {"size"});
    ApplySize(c, data);
    step.messages.push_back(Make(3, 7, data));
  } else if (v == "goods") {
    std::vector<unsigned char> data;
    for (const auto& pair : c.words) {
      auto colon = pair.find(':');
      if (colon == std::string::npos) throw Fault("goods wants ID:VALUE pairs");
      Append(data, Number(pair.substr(0, colon)), 4);
      Append(data, Number(pair.substr(colon + 1)), 4);
    }
    ApplySize(c, data);
    step.messages.push_back(Make(3, 8, data));
  } else if (v == "relay") {
    std::uint16_t main = 0, sub = 0;
    MainSub(word(0), &main, &sub);
    step.messages.push_back(Relay(main, sub, Payload(c)));
  } else if (v == "chat") {
    std::string gbk = Gbk(Value(c, "text"));
    std::vector<unsigned char> data;
    std::uint32_t length = Has(c, "length") ? Number(Value(c, "length")) : static_cast<std::uint32_t>(gbk.size() + 1);
    Append(data, length, 2);
    Append(data, 0, 2);
    Append(data, Number(Value(c, "color", "0")), 4);
    Append(data, Number(Value(c, "from", "0")), 4);
    Append(data, Number(Value(c, "to", "0")), 4);
    Append(data, gbk);
    data.push_back(0);
    step.messages.push_back(Relay(101, 200, data));
  } else if (v == "system") {
    std::string gbk = Gbk(Value(c, "text"));
    std::vector<unsigned char> data;
    Append(data, Number(Value(c, "type", "2")), 2);
    Append(data, static_cast<std::uint32_t>(gbk.size() + 1), 2);
    Append(data, gbk);
    data.push_back(0);
    step.messages.push_back(Relay(101, 300, data));
  } else if (v == "lookon") {
    std::vector<unsigned char> data;
    Append(data, Number(Value(c, "user", "0")), 4);
    Append(data, Number(Value(c, "allow", "1")), 1);
    Append(data, 0, 3);
    step.messages.push_back(Relay(101, 3, data));
  } else if (v == "gamestatus") {
    std::vector<unsigned char> data;
    Append(data, Number(Value(c, "status", "0")), 1);
    Append(data, Number(Value(c, "allow", "0")), 1);
    step.messages.push_back(Relay(101, 100, data));
  } else if (v == "control") {
    step.messages.push_back(Make(4, static_cast<std::uint16_t>(Number(word(0)))));
  } else if (v == "vuno") {
    step.messages.push_back(Make(5, static_cast<std::uint16_t>(Number(word(0))), Payload(c)));
  } else if (v == "head") {
    std::uint16_t sub = static_cast<std::uint16_t>(Number(word(0)));
    std::vector<unsigned char> data;
    if (sub == 2) {
      Append(data, Number(Value(c, "value1", "0")), 4);
      Append(data, Number(Value(c, "value2", "0")), 4);
    }
    Append(data, Payload(c));
    ApplySize(c, data);
    step.messages.push_back(Make(6, sub, data));
  } else if (v == "send") {
    std::uint16_t main = 0, sub = 0;
    MainSub(word(0), &main, &sub);
    step.messages.push_back(Make(main, sub, Payload(c)));
  } else if (v == "raw") {
    step.kind = Step::Kind::kRaw;
    step.raw = Hex(Value(c, "hex"));
  } else if (v == "pause") {
    step.kind = Step::Kind::kPause;
    step.milliseconds = Integer(word(0));
  } else if (v == "expect") {
    step.kind = Step::Kind::kExpect;
    step.pattern = word(0);
    step.milliseconds = Has(c, "within") ? Integer(Value(c, "within")) : 3000;
  } else if (v == "hangup") {
    step.kind = Step::Kind::kHangUp;
  } else if (v == "die") {
    step.kind = Step::Kind::kDie;
  } else {
    throw Fault("unknown command " + v);
  }
  return step;
}

struct Word {
  std::string text;
  bool quoted = false;  // a quoted word is positional even when it holds '='
};

// Words of one line: blanks separate, double quotes group (\" and \\ inside).
std::vector<Word> Split(const std::string& line) {
  std::vector<Word> words;
  Word current;
  bool inWord = false, quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char ch = line[i];
    if (quoted) {
      if (ch == '\\' && i + 1 < line.size()) {
        current.text += line[++i];
      } else if (ch == '"') {
        quoted = false;
      } else {
        current.text += ch;
      }
    } else if (ch == '"') {
      quoted = true;
      if (!inWord) current.quoted = true;
      inWord = true;
    } else if (ch == '#') {
      break;
    } else if (ch == ' ' || ch == '\t' || ch == '\r') {
      if (inWord) words.push_back(current);
      current = Word();
      inWord = false;
    } else {
      current.text += ch;
      inWord = true;
    }
  }
  if (quoted) throw Fault("unterminated quote");
  if (inWord) words.push_back(current);
  return words;
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<Step>* steps, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  steps->clear();
  while (std::getline(in, line)) {
    ++number;
    try {
      std::vector<Word> words = Split(line);
      if (words.empty()) continue;
      Command c;
      c.line = number;
      c.verb = words[0].text;
      for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i].text;
        auto eq = w.find('=');
        if (!words[i].quoted && eq != std::string::npos && eq > 0)
          c.values[w.substr(0, eq)] = w.substr(eq + 1);
        else
          c.words.push_back(w);
      }
      steps->push_back(Build(c));
    } catch (const Fault& fault) {
      *error = "line " + std::to_string(number) + ": " + fault.what();
      return false;
    }
  }
  return true;
}

}  // namespace plaza
