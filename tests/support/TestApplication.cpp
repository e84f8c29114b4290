#include "support/TestApplication.h"

// Test programs that reach the application singleton get a plain test
// application; none of them relies on it.
app::Application* CreateApplication() { return new support::TestApplication(); }
