// quoteserver: the loopback quote service of fixtures, for running the stocks
// app by hand. Usage: quoteserver [--port N] [--fixtures FILE] [--delay MS]
// [--fail server-error|malformed|wrong-type|truncated] [--lifetime SECONDS]
// [--now YYYY-MM-DDTHH:MM:SSZ] (the fixtures' times move to end then)
// Prints the base address, then serves until interrupted (or the lifetime ends).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "QuoteServer.h"
#include "loopback/CommandLine.h"

// Options are read from left to right and a repeated one overrides the earlier. The time shift is
// applied only after the loop, so --now works before or after --fixtures. Exits with 2 for bad
// arguments, 1 when the port cannot be bound and 0 otherwise.
int main(int argc, char** argv) {
    int port = 8787;
    int delay = 0;
    int lifetime = 0;
    double nowShift = 0;
    nlohmann::json fixtures = quoteserver::QuoteServer::defaultFixtures();
    auto failure = quoteserver::QuoteServer::Failure::None;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the following argument as the value and moves i past it, so the loop does not read
        // it as an option.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "quoteserver: " << arg << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--port") {
            port = std::atoi(next().c_str());
        } else if (arg == "--delay") {
            delay = std::atoi(next().c_str());
        } else if (arg == "--lifetime") {
            lifetime = std::atoi(next().c_str());
        } else if (arg == "--fixtures") {
            std::ifstream in(next());
            // With exceptions off, a parse error yields a discarded value; a file that cannot be
            // opened reads as empty input and ends the same way.
            fixtures = nlohmann::json::parse(in, nullptr, false);
            if (fixtures.is_discarded() || !fixtures.is_object()) {
                std::cerr << "quoteserver: the fixtures are not a JSON object\n";
                return 2;
            }
        } else if (arg == "--now") {
            // The fixtures end at this moment instead of their own.
            auto now = quoteserver::QuoteServer::parseTime(next());
            if (!now) {
                std::cerr << "quoteserver: --now needs YYYY-MM-DDTHH:MM:SSZ\n";
                return 2;
            }
            // --now 2024-01-16T16:00:00Z gives 86400. The distance is measured from the built-in
            // end, also for fixtures read from a file.
            nowShift = *now - quoteserver::QuoteServer::kFixturesEnd;
        } else if (arg == "--fail") {
            std::string kind = next();
            if (kind == "server-error")
                failure = quoteserver::QuoteServer::Failure::ServerError;
            else if (kind == "malformed")
                failure = quoteserver::QuoteServer::Failure::Malformed;
            else if (kind == "wrong-type")
                failure = quoteserver::QuoteServer::Failure::WrongType;
            else if (kind == "truncated")
                failure = quoteserver::QuoteServer::Failure::Truncated;
            else {
                std::cerr << "quoteserver: unknown failure " << kind << "\n";
                return 2;
            }
        } else {
            // Reached by --help and by any unknown argument; only the first counts as success.
            std::cerr << "usage: quoteserver [--port N] [--fixtures FILE] [--delay MS] "
                         "[--fail KIND] [--lifetime SECONDS] [--now ISO-8601]\n";
            return arg == "--help" ? 0 : 2;
        }
    }
    quoteserver::QuoteServer server(
        quoteserver::QuoteServer::shiftedFixtures(std::move(fixtures), nowShift));
    server.setDelay(delay);
    // No endpoint is named, so the failure applies to all four.
    server.setFailure(failure);
    if (!server.start(port)) {
        std::cerr << "quoteserver: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    // The address is asked for after the start, because with --port 0 the port is known only then.
    loopback::announceAndWaitForStop({server.baseURL()}, lifetime);
    server.stop();
    return 0;
}
