// A program-wide watch over the value reads of every base: the program may
// keep a read from the bus (one a window already found the device lacks)
// and hears of every read the device refused because it lacks the
// parameter.
#pragma once

class ParaBase;

class ParaReadGate {
public:
    virtual ~ParaReadGate() = default;
    // False keeps the read of `number` from the bus: nothing is sent and the
    // read fails as for a parameter the base does not have.
    virtual bool MayRead(const ParaBase& base, int number) = 0;
    // The device answered a read of `number` that it has no such parameter.
    virtual void Lacks(const ParaBase& base, int number) = 0;
    // False keeps every exchange of `base` from the bus for now (a read, a
    // write, a description or text read): the access running on it was made
    // in a world that changed since, and nothing more may reach its drive.
    virtual bool MaySend(const ParaBase& base) {
        static_cast<void>(base);
        return true;
    }
};

// Installs the gate (not owned); null lets every read go to the bus.
void SetParaReadGate(ParaReadGate* gate);
ParaReadGate* GetParaReadGate();
