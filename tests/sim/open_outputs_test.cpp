// Every output a program plans is either put in place or named as unwritten:
// one left opened and never written would otherwise be dropped while the
// program reported success.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "apps/output_paths.h"
#include "kit/program.h"

namespace {

namespace fs = std::filesystem;

struct PutCase {
    const char* name;
    std::vector<std::string> put;       // of the planned a, b, c, in this order
    std::vector<std::string> neverPut;  // what the program must report as its fault
};

TEST(OpenOutputs, NamesEveryPlannedOutputThatWasNeverPut) {
    for (const PutCase& c : {PutCase{"all_put", {"a", "b", "c"}, {}},
                             PutCase{"none_put", {}, {"a", "b", "c"}},
                             PutCase{"middle_missing", {"c", "a"}, {"b"}},
                             PutCase{"one_put_twice", {"a", "a"}, {"b", "c"}}}) {
        SCOPED_TRACE(c.name);
        const std::string dir = testkit::freshDir(std::string("outputs-") + c.name);
        OutputPlan plan;
        for (const char* name : {"a", "b", "c"}) plan.outputs.push_back({"--out", dir + "/" + name});
        OpenOutputs outputs;
        ASSERT_EQ(outputs.open(plan), "");
        for (const std::string& name : c.put) outputs.put(dir + "/" + name, "bytes");
        std::vector<std::string> want;
        for (const std::string& name : c.neverPut) want.push_back(dir + "/" + name);
        EXPECT_EQ(outputs.neverPut(), want);
        for (const std::string& name : c.neverPut) EXPECT_FALSE(fs::exists(dir + "/" + name)) << name;
    }
}

TEST(OpenOutputs, AFailedPutIsNotCountedAgainAsNeverPut) {
    // A put that fails is reported where it fails; naming it again as never
    // written would say one fault twice.
    const std::string dir = testkit::freshDir("outputs-failed");
    OutputPlan plan;
    plan.outputs.push_back({"--out", dir + "/a"});
    OpenOutputs outputs;
    ASSERT_EQ(outputs.open(plan), "");
    EXPECT_NE(outputs.put(dir + "/not-planned", "bytes"), "") << "an output never opened cannot be put";
    outputs.put(dir + "/a", "bytes");
    EXPECT_TRUE(outputs.neverPut().empty());
}

}  // namespace
