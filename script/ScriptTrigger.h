#pragma once
// A script trigger record: ties an engine trigger to a condition and an action of the scripts, and is saved
// with the script state. Until script triggers are built a record holds nothing, and a saved game that
// carries records cannot be read back (logged). Main thread only.

class InputStream;
class OutputStream;

class ScriptTrigger {
public:
    virtual ~ScriptTrigger() = default;
    // The record's stream form; 1 or 0.
    virtual int Save(OutputStream& stream);
    virtual int Load(InputStream& stream);
};
