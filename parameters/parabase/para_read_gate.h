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
};

// Installs the gate (not owned); null lets every read go to the bus.
void SetParaReadGate(ParaReadGate* gate);
ParaReadGate* GetParaReadGate();
