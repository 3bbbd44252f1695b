// Collects the text of every log line written on the test's thread while it exists, as the
// application's only listener.
#pragma once

#include "Application.h"

#include <string>

class LogCapture : public Vell::ApplicationListener {
public:
    LogCapture() { Vell::Application::Instance()->SetListener(this); }
    ~LogCapture() { Vell::Application::Instance()->SetListener(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    void OnLog(const char* text) override { log += text; }

    std::string log;
};
