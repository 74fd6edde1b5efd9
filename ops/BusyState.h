#pragma once

// The busy state around an operation, and the pauses inside one. Waits keep
// events flowing (a window stays responsive) and end early when the program ends.
class BusyState
{
public:
    virtual ~BusyState() = default;
    virtual void DisableButtons() = 0;
    // Ends the busy state after its closing pause.
    virtual void EnableButtons() = 0;
    virtual void wait(int ms) = 0;
};
