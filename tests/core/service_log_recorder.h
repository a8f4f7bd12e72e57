#pragma once

#include <string>
#include <vector>

#include "core/framework/service_log.h"

namespace cd::test {

// Takes the service log's lines ("<area>: <text>") for as long as it lives.
class ServiceLogRecorder {
  public:
    ServiceLogRecorder() {
        setServiceLogSink([this](std::string_view area, std::string_view text) {
            lines.push_back(std::string(area) + ": " + std::string(text));
        });
    }
    ~ServiceLogRecorder() { setServiceLogSink({}); }
    ServiceLogRecorder(const ServiceLogRecorder&) = delete;
    ServiceLogRecorder& operator=(const ServiceLogRecorder&) = delete;

    std::vector<std::string> lines;
};

}  // namespace cd::test
