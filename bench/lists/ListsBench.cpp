// The list readers on texts of the size bound (1 MiB): the hostile texts that
// once crashed or stalled them, and a real list of as many rows as the bound
// holds, each read from its file by a fresh tools object.
//
// Recorded (Release, one AMD EPYC core): a character reference across a quote
// then rows nested to the bound 2.4 ms (refused at the reference); rows nested
// to the bound, never closed, 16 ms; one row of a hundred thousand names 26 ms;
// "<?xml " repeated 7.2 ms; a real list of 20,776 rows 25 ms. Before the
// reader of its own, the first crashed every list reader, the same with a
// hundred thousand attributes took 156 s, and "<?xml " repeated took 21 s at
// only 64 KiB.

#include "widgets/ListText.h"
#include "widgets/Tools.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace
{

std::string UpTo(std::string text, const std::string& piece)
{
    while (text.size() + piece.size() <= kMaxListTextBytes)
        text += piece;
    return text;
}

std::string CharReferenceThenNesting()
{
    return UpTo("<QuickChats k='&#x' k2=\"x;'>", "<row>");
}

// Read to the end: every element stays open.
std::string Nesting()
{
    return UpTo("<QuickChats>", "<row>");
}

// One row of a hundred thousand distinct names, each checked against the others.
std::string Attributes()
{
    std::string text = "<QuickChats><r id='1' iState='1'";
    for (int i = 0; text.size() < kMaxListTextBytes - 64; ++i)
        text += " a" + std::to_string(i) + "=''";
    return text + "/></QuickChats>";
}

std::string Declarations()
{
    return UpTo("", "<?xml ");
}

std::string Rows()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<QuickChats>\n";
    for (int id = 0;; ++id)
    {
        const std::string row =
            "<QuickChat id=\"" + std::to_string(id) + "\" iState=\"1\" szText=\"\xB4\xF3\xBC\xD2\xBA\xC3\"/>\n";
        if (text.size() + row.size() + 14 > kMaxListTextBytes)
            break;
        text += row;
    }
    return text + "</QuickChats>\n";
}

// The quick-chat list read from a folder of its own holding text.
void ReadQuickChat(benchmark::State& state, std::string (*make)())
{
    char folder[] = "/tmp/bench_lists_XXXXXX";
    if (!mkdtemp(folder))
    {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    std::filesystem::create_directories("GameCommon/Chat");
    const std::string text = make();
    std::ofstream("GameCommon/Chat/QuickChat.xml", std::ios::binary) << text;
    std::size_t rows = 0;
    for (auto _ : state)
    {
        ZEMTools tools;
        auto* list = tools.GetQuickChatList();
        rows = list ? list->size() : 0;
        benchmark::DoNotOptimize(list);
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

BENCHMARK_CAPTURE(ReadQuickChat, char_reference_then_nesting, CharReferenceThenNesting)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadQuickChat, nesting, Nesting)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadQuickChat, hundred_thousand_attributes, Attributes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadQuickChat, repeated_declarations, Declarations)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadQuickChat, real_rows, Rows)->Unit(benchmark::kMillisecond);

} // namespace
