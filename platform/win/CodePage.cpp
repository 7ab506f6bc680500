#include "win/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace win {
namespace {

const char* const kAnsiCharset = "GBK";
const char* const kUtf8Charset = "UTF-8";
// wchar_t holds one UTF-32 code point in host order (little-endian is asserted elsewhere).
const char* const kWideCharset = "UTF-32LE";

static_assert(sizeof(wchar_t) == 4, "wide text is one code point per unit");

class IconvHandle {
public:
    IconvHandle(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~IconvHandle() {
        if (ok()) iconv_close(m_cd);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

// What to do with a sequence the source does not allow or the target cannot hold.
struct BadInputPolicy {
    bool fail = true;                 // give up on the first one
    const char* replacement = nullptr;  // otherwise write these bytes (in the target charset)
    std::size_t replacementBytes = 0;
    std::size_t skipBytes = 1;        // and skip this much of the source
    bool* replaced = nullptr;         // set when a replacement was written
};

bool Convert(const char* from, const char* to, const char* input, std::size_t inputBytes, std::string& output,
             const BadInputPolicy& policy) {
    IconvHandle cd(to, from);
    if (!cd.ok()) return false;
    output.clear();
    char* in = const_cast<char*>(input);
    std::size_t inLeft = inputBytes;
    std::string buffer(inputBytes * 4 + 16, '\0');
    while (inLeft > 0) {
        char* out = &buffer[0];
        std::size_t outLeft = buffer.size();
        const std::size_t rc = iconv(cd.get(), &in, &inLeft, &out, &outLeft);
        output.append(buffer.data(), buffer.size() - outLeft);
        if (rc != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) continue;
        if (errno != EILSEQ && errno != EINVAL) return false;
        if (policy.fail) return false;
        output.append(policy.replacement, policy.replacementBytes);
        if (policy.replaced) *policy.replaced = true;
        const std::size_t skip = (errno == EINVAL) ? inLeft : std::min(policy.skipBytes, inLeft);
        in += skip;
        inLeft -= skip;
    }
    // Flush any shift state (none for these charsets, but cheap).
    char* out = &buffer[0];
    std::size_t outLeft = buffer.size();
    iconv(cd.get(), nullptr, nullptr, &out, &outLeft);
    output.append(buffer.data(), buffer.size() - outLeft);
    return true;
}

std::string ToBytes(std::wstring_view wide) {
    return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
}

std::wstring FromBytes(const std::string& bytes) {
    std::wstring wide(bytes.size() / sizeof(wchar_t), L'\0');
    if (!wide.empty()) std::memcpy(&wide[0], bytes.data(), wide.size() * sizeof(wchar_t));
    return wide;
}

const char* CharsetOf(UINT codePage) {
    switch (codePage) {
        case CP_ACP:
        case CP_OEMCP:
        case CP_THREAD_ACP:
        case CP_GBK:
            return kAnsiCharset;
        case CP_UTF8:
            return kUtf8Charset;
        default:
            return nullptr;
    }
}

const char kUtf8Replacement[] = "\xEF\xBF\xBD";
const char32_t kWideReplacement = 0xFFFD;

}  // namespace

bool IsSupportedCodePage(UINT codePage) { return CharsetOf(codePage) != nullptr; }

std::optional<std::wstring> AnsiToWide(std::string_view ansi) {
    std::string out;
    if (!Convert(kAnsiCharset, kWideCharset, ansi.data(), ansi.size(), out, BadInputPolicy{})) return std::nullopt;
    return FromBytes(out);
}

std::optional<std::string> WideToAnsi(std::wstring_view wide) {
    const std::string in = ToBytes(wide);
    std::string out;
    if (!Convert(kWideCharset, kAnsiCharset, in.data(), in.size(), out, BadInputPolicy{})) return std::nullopt;
    return out;
}

std::optional<std::wstring> Utf8ToWide(std::string_view utf8) {
    std::string out;
    if (!Convert(kUtf8Charset, kWideCharset, utf8.data(), utf8.size(), out, BadInputPolicy{})) return std::nullopt;
    return FromBytes(out);
}

std::optional<std::string> WideToUtf8(std::wstring_view wide) {
    const std::string in = ToBytes(wide);
    std::string out;
    if (!Convert(kWideCharset, kUtf8Charset, in.data(), in.size(), out, BadInputPolicy{})) return std::nullopt;
    return out;
}

std::optional<std::string> AnsiToUtf8(std::string_view ansi) {
    std::string out;
    if (!Convert(kAnsiCharset, kUtf8Charset, ansi.data(), ansi.size(), out, BadInputPolicy{})) return std::nullopt;
    return out;
}

std::optional<std::string> Utf8ToAnsi(std::string_view utf8) {
    std::string out;
    if (!Convert(kUtf8Charset, kAnsiCharset, utf8.data(), utf8.size(), out, BadInputPolicy{})) return std::nullopt;
    return out;
}

std::string AnsiToUtf8Lossy(std::string_view ansi) {
    BadInputPolicy policy;
    policy.fail = false;
    policy.replacement = "?";
    policy.replacementBytes = 1;
    std::string out;
    if (!Convert(kAnsiCharset, kUtf8Charset, ansi.data(), ansi.size(), out, policy)) return std::string();
    return out;
}

std::string Utf8ToAnsiLossy(std::string_view utf8) {
    BadInputPolicy policy;
    policy.fail = false;
    policy.replacement = "?";
    policy.replacementBytes = 1;
    std::string out;
    if (!Convert(kUtf8Charset, kAnsiCharset, utf8.data(), utf8.size(), out, policy)) return std::string();
    return out;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceBytes, LPWSTR dest, int destUnits) {
    const char* charset = CharsetOf(codePage);
    if (charset == nullptr || source == nullptr || sourceBytes == 0 || sourceBytes < -1 || destUnits < 0 ||
        (destUnits > 0 && dest == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::size_t bytes = sourceBytes == -1 ? std::strlen(source) + 1 : static_cast<std::size_t>(sourceBytes);
    BadInputPolicy policy;
    policy.fail = (flags & MB_ERR_INVALID_CHARS) != 0;
    policy.replacement = reinterpret_cast<const char*>(&kWideReplacement);
    policy.replacementBytes = sizeof(kWideReplacement);
    std::string out;
    if (!Convert(charset, kWideCharset, source, bytes, out, policy)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    const std::size_t units = out.size() / sizeof(wchar_t);
    if (destUnits == 0) return static_cast<int>(units);
    if (units > static_cast<std::size_t>(destUnits)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dest, out.data(), units * sizeof(wchar_t));
    return static_cast<int>(units);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceUnits, LPSTR dest, int destBytes,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar) {
    const char* charset = CharsetOf(codePage);
    if (charset == nullptr || source == nullptr || sourceUnits == 0 || sourceUnits < -1 || destBytes < 0 ||
        (destBytes > 0 && dest == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::size_t units = sourceUnits == -1 ? std::wcslen(source) + 1 : static_cast<std::size_t>(sourceUnits);
    const bool toUtf8 = codePage == CP_UTF8;
    bool replaced = false;
    BadInputPolicy policy;
    policy.fail = (flags & WC_ERR_INVALID_CHARS) != 0;
    if (toUtf8) {
        policy.replacement = kUtf8Replacement;
        policy.replacementBytes = 3;
    } else {
        policy.replacement = defaultChar != nullptr && defaultChar[0] != '\0' ? defaultChar : "?";
        policy.replacementBytes = std::strlen(policy.replacement);
    }
    policy.skipBytes = sizeof(wchar_t);
    policy.replaced = &replaced;
    std::string out;
    if (!Convert(kWideCharset, charset, reinterpret_cast<const char*>(source), units * sizeof(wchar_t), out, policy)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    if (usedDefaultChar != nullptr) *usedDefaultChar = (replaced && !toUtf8) ? TRUE : FALSE;
    if (destBytes == 0) return static_cast<int>(out.size());
    if (out.size() > static_cast<std::size_t>(destBytes)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dest, out.data(), out.size());
    return static_cast<int>(out.size());
}

}  // namespace win
