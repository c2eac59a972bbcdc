// CProgressSink: receives the fraction of the current image that the renderer
// has finished.
#pragma once

class CProgressSink
{
public:
    virtual ~CProgressSink() = default;

    // fDone runs from 0 to 1. The base does nothing.
    virtual void OnProgress(float fDone);
};
