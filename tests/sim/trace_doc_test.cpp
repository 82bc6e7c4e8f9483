// docs/vandrel-sim.md "The trace" held to the trace's vocabulary both ways:
// every sim kind with its fields in order, every fire kind, and the lines'
// shapes, nothing missing and nothing extra.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/journal_call.h"
#include "kit/program.h"
#include "sim/trace_vocabulary.h"

namespace {

namespace trace = sim::trace;

// The section from its heading to the next one.
std::string traceSection() {
    const std::string doc = testkit::readFile(VANDREL_SIM_DOC);
    const std::size_t start = doc.find("\n## The trace");
    if (start == std::string::npos) return {};
    return doc.substr(start, doc.find("\n## ", start + 1) - start);
}

// How the section writes a field's value.
std::string shapeOf(trace::FieldType type) {
    switch (type) {
        case trace::FieldType::Position: return "[x,y,z]";
        case trace::FieldType::Point: return "[x,y]";
        case trace::FieldType::Input: return "HEX";
        case trace::FieldType::Flag: return "BOOL";
        case trace::FieldType::Count: return "N";
        case trace::FieldType::Text: return "TEXT";
    }
    return "?";
}

using Fields = std::vector<std::pair<std::string, std::string>>;  // name, shape

std::string quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

TEST(TraceDoc, ListsEverySimKindWithItsFieldsInOrderAndNoOther) {
    const std::string section = traceSection();
    ASSERT_FALSE(section.empty()) << "no \"## The trace\" section in " << VANDREL_SIM_DOC;

    // Each kind's line as the section shows it, in one code span.
    const std::regex lineOfKind("`\\{" + quoted(trace::kTimeKey) + ":MS," + quoted(trace::kSimKey) +
                                ":\"(\\w+)\"([^`]*)\\}`");
    const std::regex field(",\"(\\w+)\":(\\[x,y,z\\]|\\[x,y\\]|HEX|BOOL|N|TEXT)");
    std::set<std::string> documented;
    for (auto it = std::sregex_iterator(section.begin(), section.end(), lineOfKind); it != std::sregex_iterator(); ++it) {
        const std::string kindName = (*it)[1];
        EXPECT_TRUE(documented.insert(kindName).second) << "\"" << kindName << "\" is shown twice";
        const auto kind = trace::simKindNamed(kindName);
        if (!kind) {
            ADD_FAILURE() << "the docs show a sim kind \"" << kindName << "\" that sim/trace_vocabulary.h lacks";
            continue;
        }
        Fields shown;
        const std::string fields = (*it)[2];
        std::string read;  // what the fields read back to: all of the text, or a field went unread
        for (auto f = std::sregex_iterator(fields.begin(), fields.end(), field); f != std::sregex_iterator(); ++f) {
            shown.emplace_back((*f)[1], (*f)[2]);
            read += f->str();
        }
        EXPECT_EQ(read, fields) << "the fields of \"" << kindName << "\" in the docs, each ,\"name\":[x,y,z]|[x,y]|HEX|BOOL|N|TEXT";
        Fields expected;
        for (const auto& f : kind->fields) expected.emplace_back(f.name, shapeOf(f.type));
        EXPECT_EQ(shown, expected) << "the fields of \"" << kindName << "\" in the docs";
    }
    for (const auto& kind : trace::kSimKinds) {
        EXPECT_TRUE(documented.count(std::string(kind.name)))
            << "docs/vandrel-sim.md \"The trace\" does not show the \"" << kind.name << "\" line as `{\"t\":MS,\"sim\":\""
            << kind.name << "\",...}`";
    }
}

TEST(TraceDoc, ListsEveryFireKindAndNoOther) {
    const std::string section = traceSection();
    const std::string fireLine = "`{" + quoted(trace::kTimeKey) + ":MS," + quoted(trace::kFireKey) + ":KIND," +
                                 quoted(trace::kArgsKey) + ":[...]}`";
    const std::size_t start = section.find(fireLine);
    ASSERT_NE(start, std::string::npos) << "the docs do not show the fire line as " << fireLine;
    // The kinds are the words in code spans from there to the next item of the list.
    const std::string item = section.substr(start + fireLine.size(), section.find("\n- ", start) - start - fireLine.size());
    const std::regex word("`([a-z_]+)`");
    std::set<std::string> documented;
    for (auto it = std::sregex_iterator(item.begin(), item.end(), word); it != std::sregex_iterator(); ++it) {
        documented.insert((*it)[1]);
    }
    std::set<std::string> fires;
    for (const auto& call : host::kCallNames) {
        if (host::isFire(call.call)) fires.insert(std::string(call.name));
    }
    EXPECT_EQ(documented, fires);
}

TEST(TraceDoc, ShowsTheOpLineWithTheVocabularyKeys) {
    const std::string opLine = "`{" + quoted(trace::kTimeKey) + ":MS," + quoted(trace::kOpKey) + ":\"Class::Method\"," +
                               quoted(trace::kObjKey) + ":OBJ," + quoted(trace::kArgsKey) + ":[...]," +
                               quoted(trace::kRetKey) + ":R}`";
    EXPECT_NE(traceSection().find(opLine), std::string::npos) << "the docs do not show the op line as " << opLine;
    EXPECT_NE(traceSection().find("`{" + quoted(trace::kSessionKey) + ":{"), std::string::npos);
}

}  // namespace
