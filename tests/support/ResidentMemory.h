#pragma once

// The resident memory of this process, in MiB, as the system counts it now.
double residentMiB();
