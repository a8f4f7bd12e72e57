// customer-display-send: writes the drop files of the customer display from the command line.
#include <iostream>

#include "send/send_tool.h"
#include "send/utf8_arguments.h"
#include "send/wait_clock.h"

int main(int argc, char** argv) {
    cd::send::prepareUtf8Console();
    cd::send::SteadyWaitClock clock;
    return cd::send::runSendTool(cd::send::utf8Arguments(argc, argv), std::cout, std::cerr, clock);
}
