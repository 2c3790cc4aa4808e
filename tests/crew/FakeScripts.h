#pragma once
// Script functions for the crew's tests: each a C++ function of the call's arguments giving its results,
// installed as ScriptParam's backend for as long as the object lives; every call is recorded by name.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "world/ScriptParam.h"

class FakeScripts : public ScriptParam::Backend {
public:
    using Function = std::function<std::vector<double>(const std::vector<ScriptParam::Value>&)>;

    FakeScripts() { ScriptParam::SetBackend(this); }
    ~FakeScripts() override { ScriptParam::SetBackend(nullptr); }

    // A function that answers the number whatever it is given.
    void Answer(const std::string& name, double value) {
        functions[name] = [value](const std::vector<ScriptParam::Value>&) {
            return std::vector<double>{value};
        };
    }

    int32_t HasFunction(const char* name) override { return functions.count(name) ? 1 : 0; }
    int32_t Call(const char* name, const ScriptParam::ValueList& arguments, ScriptParam::ValueList& results,
                 std::string& error) override {
        if (!functions.count(name)) return kNoFunction;
        calls.push_back(name);
        const std::vector<double> numbers =
            functions.at(name)(std::vector<ScriptParam::Value>(arguments.begin(), arguments.end()));
        for (int32_t i = 0; i < static_cast<int32_t>(numbers.size()) && i < results.Size(); ++i) {
            results[i].kind = ScriptParam::Value::kNumber;
            results[i].number = numbers[static_cast<size_t>(i)];
        }
        return 1;
    }

    std::map<std::string, Function> functions;
    std::vector<std::string> calls;
};
