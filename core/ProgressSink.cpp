// The progress receiver's default: it ignores the progress.
#include "core/ProgressSink.h"

void CProgressSink::OnProgress(float)
{
}
