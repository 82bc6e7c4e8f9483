#pragma once

// A trace file read back line by line. Each line is classified by its
// leading keys; the JSON of a line is parsed only when a check asks for it.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "host/journal_call.h"
#include "sim/trace_vocabulary.h"

namespace testkit {

struct TraceLine {
    enum class Kind { Session, Fire, Op, Sim, Unknown };
    Kind kind = Kind::Unknown;
    double t = 0.0;
    std::string name;  // fire kind, "Class::Method", or sim kind
    std::string obj;   // ops only
    std::string raw;

    nlohmann::json json() const { return nlohmann::json::parse(raw); }
    // By the journal's and the vocabulary's names, never a spelling of the test's own.
    bool isOp(host::Call op) const { return kind == Kind::Op && name == host::callName(op); }
    bool isFire(host::Call fire) const { return kind == Kind::Fire && name == host::callName(fire); }
    bool isSim(sim::trace::SimKindView sim) const { return kind == Kind::Sim && name == sim.name; }
};

std::vector<TraceLine> readTrace(const std::string& path);

// The first argument of a line, when it is a text (a hook's name, a log
// line, a drawn string), without parsing the whole line.
std::string firstTextArg(const TraceLine& line);

// 64 zero digits: the neutral ControllerInput as the trace writes it.
inline const std::string kNeutralInput(64, '0');

}  // namespace testkit
