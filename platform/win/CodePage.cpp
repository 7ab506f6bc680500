/*
 * Converts text between GBK, UTF-8 and 32-bit wide strings through iconv. The public functions
 * pick a pair of charsets and a policy for bad input; a Conversion then borrows the calling
 * thread's handles and buffer, runs the loop, and the result is copied out before the Conversion
 * ends. Handles and buffer belong to one thread, so no lock is needed. The optional-returning
 * functions give up on the first bad sequence, the lossy ones write a question mark, and the two
 * calls with code page arguments choose by their flags.
 */
#include "win/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace win
{
namespace
{

// wchar_t holds one UTF-32 code point in host order (little-endian is asserted elsewhere).
static_assert(sizeof(wchar_t) == 4, "wide text is one code point per unit");

// The values index kCharsetNames and both sides of the handle table, so the order must match.
// kNoCharset lies one past the end and must not be used as an index.
enum Charset
{
    kAnsi,
    kUtf8,
    kWide,
    kCharsets,
    kNoCharset = kCharsets
};
// The wide name states its byte order, so iconv neither writes nor expects a byte order mark.
const char* const kCharsetNames[kCharsets] = {"GBK", "UTF-8", "UTF-32LE"};

const iconv_t kNoHandle = reinterpret_cast<iconv_t>(-1);

// A thread's conversion state: one iconv handle per direction, opened on first use and
// kept for the thread's life, and the buffer the conversions write into.
class Converters
{
public:
    // iconv marks a failed open with -1, not null, so an unopened slot must hold that value; zero
    // would pass for an open handle.
    Converters()
    {
        for (auto& row : m_handles)
            for (iconv_t& cd : row)
                cd = kNoHandle;
    }
    ~Converters()
    {
        for (auto& row : m_handles)
            for (iconv_t cd : row)
                if (cd != kNoHandle)
                    iconv_close(cd);
    }
    Converters(const Converters&) = delete;
    Converters& operator=(const Converters&) = delete;

    // The handle from `from` to `to` in its initial state, or kNoHandle.
    iconv_t handle(Charset from, Charset to)
    {
        // iconv_open takes the target first, hence the swapped names below. A failed open leaves
        // kNoHandle in the slot, so the next call tries again.
        iconv_t& cd = m_handles[from][to];
        if (cd == kNoHandle)
            cd = iconv_open(kCharsetNames[to], kCharsetNames[from]);
        else
            iconv(cd, nullptr, nullptr, nullptr, nullptr); // a failed conversion may have left a shift state
        return cd;
    }
    std::string& output() { return m_output; }

private:
    iconv_t m_handles[kCharsets][kCharsets];
    std::string m_output;
};

// Set once the thread's converters are gone, for conversions traced from exit-time
// destructors: those open their own.
thread_local bool t_convertersGone = false;

// The destructor body runs before the member is destroyed, so the flag is already set when the
// handles close. A plain bool has no destructor and stays readable afterwards.
struct ThreadConverters
{
    Converters converters;
    ~ThreadConverters() { t_convertersGone = true; }
};

Converters* ThreadConvertersOrNull()
{
    // Tested first, because the line below could otherwise return an object that is already
    // destroyed.
    if (t_convertersGone)
        return nullptr;
    thread_local ThreadConverters threadConverters;
    return &threadConverters.converters;
}

// A buffer kept between calls is let go of once a conversion made it larger than this.
constexpr std::size_t kKeptOutputBytes = 64 * 1024;

// What to do with a sequence the source does not allow or the target cannot hold.
struct BadInputPolicy
{
    bool fail = true;                  // give up on the first one
    const char* replacement = nullptr; // otherwise write these bytes (in the target charset)
    std::size_t replacementBytes = 0;
    std::size_t skipBytes = 1; // and skip this much of the source
    bool* replaced = nullptr;  // set when a replacement was written
};

// One conversion on the thread's converters; its output stays valid while it lives.
// Only one is alive on a thread at a time.
class Conversion
{
public:
    Conversion() : m_converters(ThreadConvertersOrNull())
    {
        if (m_converters == nullptr)
            m_converters = &m_own.emplace();
    }
    ~Conversion()
    {
        std::string& out = m_converters->output();
        // clear() would keep the capacity; swapping with an empty string gives the memory back.
        if (out.capacity() > kKeptOutputBytes)
            std::string().swap(out);
    }
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;

    bool run(Charset from, Charset to, const void* input, std::size_t inputBytes, const BadInputPolicy& policy);
    const std::string& output() const { return m_converters->output(); }

private:
    Converters* m_converters;
    std::optional<Converters> m_own;
};

bool Conversion::run(Charset from, Charset to, const void* input, std::size_t inputBytes, const BadInputPolicy& policy)
{
    std::string& output = m_converters->output();
    output.clear();
    iconv_t cd = m_converters->handle(from, to);
    if (cd == kNoHandle)
        return false;
    // Grows as needed; what it holds beyond `used` is scratch.
    output.resize(inputBytes * 4 + 16);
    // The buffer starts at four bytes per input byte, enough for ASCII to become wide: "abc" gets
    // 3 * 4 + 16 = 28 bytes and uses 12.
    std::size_t used = 0;
    char* in = const_cast<char*>(static_cast<const char*>(input));
    std::size_t inLeft = inputBytes;
    while (inLeft > 0)
    {
        // Taken afresh on each pass, since a resize may have moved the buffer.
        char* out = &output[used];
        std::size_t outLeft = output.size() - used;
        const std::size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
        const int error = errno;
        used = output.size() - outLeft;
        if (rc != static_cast<std::size_t>(-1))
            break;
        // iconv has already moved in and inLeft past what it converted, so the loop goes on from
        // there instead of starting over.
        if (error == E2BIG)
        {
            output.resize(output.size() * 2);
            continue;
        }
        // EILSEQ is an invalid sequence and EINVAL one cut off by the end of the input; another
        // error fails even under a replacing policy.
        if (error != EILSEQ && error != EINVAL)
            return false;
        if (policy.fail)
            return false;
        if (output.size() - used < policy.replacementBytes)
            output.resize(output.size() * 2 + policy.replacementBytes);
        std::memcpy(&output[used], policy.replacement, policy.replacementBytes);
        used += policy.replacementBytes;
        if (policy.replaced)
            *policy.replaced = true;
        // A cut-off character is dropped whole, so two leftover bytes of a three-byte UTF-8
        // character give one replacement, not two. After EILSEQ only skipBytes are passed over:
        // "A", 0xFF, "B" read as UTF-8 with a "?" policy becomes "A?B".
        const std::size_t skip = (error == EINVAL) ? inLeft : std::min(policy.skipBytes, inLeft);
        in += skip;
        inLeft -= skip;
    }
    // Flush any shift state (none for these charsets, but cheap).
    for (;;)
    {
        char* out = &output[used];
        std::size_t outLeft = output.size() - used;
        const std::size_t rc = iconv(cd, nullptr, nullptr, &out, &outLeft);
        const int error = errno;
        used = output.size() - outLeft;
        if (rc != static_cast<std::size_t>(-1) || error != E2BIG)
            break;
        output.resize(output.size() * 2);
    }
    output.resize(used);
    return true;
}

// Copies rather than casts, because a char buffer may not be read as wchar_t. Twelve bytes give
// three units.
std::wstring ToWide(const std::string& bytes)
{
    std::wstring wide(bytes.size() / sizeof(wchar_t), L'\0');
    if (!wide.empty())
        std::memcpy(&wide[0], bytes.data(), wide.size() * sizeof(wchar_t));
    return wide;
}

// The default policy fails on the first bad sequence. Empty input gives an empty string, while
// nullopt also covers a pair iconv cannot open.
std::optional<std::string> Strict(Charset from, Charset to, const void* input, std::size_t inputBytes)
{
    Conversion conversion;
    if (!conversion.run(from, to, input, inputBytes, BadInputPolicy{}))
        return std::nullopt;
    return conversion.output();
}

std::optional<std::wstring> StrictToWide(Charset from, const void* input, std::size_t inputBytes)
{
    Conversion conversion;
    if (!conversion.run(from, kWide, input, inputBytes, BadInputPolicy{}))
        return std::nullopt;
    return ToWide(conversion.output());
}

// The replacement is one byte, which suits GBK and UTF-8 targets; a kWide target would need four.
// If iconv itself fails, the result is empty.
std::string Lossy(Charset from, Charset to, std::string_view input)
{
    BadInputPolicy policy;
    policy.fail = false;
    policy.replacement = "?";
    policy.replacementBytes = 1;
    Conversion conversion;
    if (!conversion.run(from, to, input.data(), input.size(), policy))
        return std::string();
    return conversion.output();
}

// The system code pages all mean GBK here, whatever the host's locale.
Charset CharsetOf(UINT codePage)
{
    switch (codePage)
    {
    case CP_ACP:
    case CP_OEMCP:
    case CP_THREAD_ACP:
    case CP_GBK:
        return kAnsi;
    case CP_UTF8:
        return kUtf8;
    default:
        return kNoCharset;
    }
}

const char kUtf8Replacement[] = "\xEF\xBF\xBD";
const char32_t kWideReplacement = 0xFFFD;

} // namespace

bool IsSupportedCodePage(UINT codePage)
{
    return CharsetOf(codePage) != kNoCharset;
}

std::optional<std::wstring> AnsiToWide(std::string_view ansi)
{
    return StrictToWide(kAnsi, ansi.data(), ansi.size());
}

std::optional<std::string> WideToAnsi(std::wstring_view wide)
{
    // run counts bytes, not units, so two wide characters are passed as 8.
    return Strict(kWide, kAnsi, wide.data(), wide.size() * sizeof(wchar_t));
}

std::optional<std::wstring> Utf8ToWide(std::string_view utf8)
{
    return StrictToWide(kUtf8, utf8.data(), utf8.size());
}

std::optional<std::string> WideToUtf8(std::wstring_view wide)
{
    return Strict(kWide, kUtf8, wide.data(), wide.size() * sizeof(wchar_t));
}

std::optional<std::string> AnsiToUtf8(std::string_view ansi)
{
    return Strict(kAnsi, kUtf8, ansi.data(), ansi.size());
}

std::optional<std::string> Utf8ToAnsi(std::string_view utf8)
{
    return Strict(kUtf8, kAnsi, utf8.data(), utf8.size());
}

std::string AnsiToUtf8Lossy(std::string_view ansi)
{
    return Lossy(kAnsi, kUtf8, ansi);
}

std::string Utf8ToAnsiLossy(std::string_view utf8)
{
    return Lossy(kUtf8, kAnsi, utf8);
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceBytes, LPWSTR dest, int destUnits)
{
    const Charset charset = CharsetOf(codePage);
    if (charset == kNoCharset || source == nullptr || sourceBytes == 0 || sourceBytes < -1 || destUnits < 0 ||
        (destUnits > 0 && dest == nullptr))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // With -1 the terminator is converted and counted too: "AB" gives 3 units, but only 2, and no
    // terminator in dest, when the length is passed as 2.
    const std::size_t bytes = sourceBytes == -1 ? std::strlen(source) + 1 : static_cast<std::size_t>(sourceBytes);
    BadInputPolicy policy;
    policy.fail = (flags & MB_ERR_INVALID_CHARS) != 0;
    policy.replacement = reinterpret_cast<const char*>(&kWideReplacement);
    policy.replacementBytes = sizeof(kWideReplacement);
    Conversion conversion;
    if (!conversion.run(charset, kWide, source, bytes, policy))
    {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    const std::string& out = conversion.output();
    const std::size_t units = out.size() / sizeof(wchar_t);
    // A size query: the text is fully converted, so the count is exact, but dest is not touched.
    if (destUnits == 0)
        return static_cast<int>(units);
    if (units > static_cast<std::size_t>(destUnits))
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dest, out.data(), units * sizeof(wchar_t));
    return static_cast<int>(units);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceUnits, LPSTR dest, int destBytes,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar)
{
    const Charset charset = CharsetOf(codePage);
    if (charset == kNoCharset || source == nullptr || sourceUnits == 0 || sourceUnits < -1 || destBytes < 0 ||
        (destBytes > 0 && dest == nullptr))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::size_t units = sourceUnits == -1 ? std::wcslen(source) + 1 : static_cast<std::size_t>(sourceUnits);
    const bool toUtf8 = codePage == CP_UTF8;
    bool replaced = false;
    BadInputPolicy policy;
    policy.fail = (flags & WC_ERR_INVALID_CHARS) != 0;
    if (toUtf8)
    {
        policy.replacement = kUtf8Replacement;
        policy.replacementBytes = 3;
    }
    else
    {
        // The caller's default goes out byte for byte, so it must already be in the target
        // charset; it may be longer than one byte.
        policy.replacement = defaultChar != nullptr && defaultChar[0] != '\0' ? defaultChar : "?";
        policy.replacementBytes = std::strlen(policy.replacement);
    }
    // Skips a whole wide character; a single byte would put the rest of the input out of step.
    policy.skipBytes = sizeof(wchar_t);
    policy.replaced = &replaced;
    Conversion conversion;
    if (!conversion.run(kWide, charset, source, units * sizeof(wchar_t), policy))
    {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    const std::string& out = conversion.output();
    // Set before the size checks, so a size query or a buffer that is too small reports it too.
    // For UTF-8 it is FALSE even after a replacement.
    if (usedDefaultChar != nullptr)
        *usedDefaultChar = (replaced && !toUtf8) ? TRUE : FALSE;
    if (destBytes == 0)
        return static_cast<int>(out.size());
    // Checked before copying, so a short buffer is left unchanged instead of receiving part of the
    // text.
    if (out.size() > static_cast<std::size_t>(destBytes))
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dest, out.data(), out.size());
    return static_cast<int>(out.size());
}

} // namespace win
