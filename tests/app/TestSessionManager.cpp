// A minimal X session manager for tests: it lets one program register, and on
// a command ends the session as a desktop does at logout.
//
// First line on standard output: the value for SESSION_MANAGER (local
// transports only). Then one line per thing it sees, in order:
//   registered <client-id>
//   save-yourself sent <type> <interact-style>
//   interact-request          (granted at once)
//   save-yourself-done <0|1>
//   no save-yourself-done     (after the bounded wait)
//   die sent
//   connection closed
// Commands on standard input, one per line:
//   logout <both|local|global> <none|errors|any>
//       SaveYourself with shutdown and not fast, then, once the client has
//       answered SaveYourselfDone (or the wait is over), Die.
// The end of standard input ends it (so it never outlives its test).
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The ICE library's own switch (exported, not in its headers) to leave a
// transport out of IceListenForConnections: no TCP port is opened at all.
extern "C" int _IceTransNoListen(const char *protocol);

namespace {

constexpr int kSaveDoneWaitMs = 10000;

struct Client
{
    SmsConn sms = nullptr;
    bool saving = false; // SaveYourself sent, SaveYourselfDone not yet seen
    std::chrono::steady_clock::time_point saveDeadline;
};

std::vector<IceConn> g_connections; // accepted, not yet closed
Client g_client;                    // the one registered client
std::string g_input;                // standard input not yet split into lines
bool g_inputOpen = true;

void say(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Only connections over this machine's own sockets are let in.
Bool localOnly(char *hostname)
{
    return hostname &&
           (std::strncmp(hostname, "local/", 6) == 0 || std::strncmp(hostname, "unix/", 5) == 0);
}

// The library's default handlers end the process on any I/O error.
void ignoreIoError(IceConn) {}

void closeConnection(IceConn ice)
{
    for (auto it = g_connections.begin(); it != g_connections.end(); ++it) {
        if (*it == ice) {
            g_connections.erase(it);
            break;
        }
    }
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
}

void forgetClient(SmsConn sms)
{
    if (g_client.sms != sms)
        return;
    g_client = Client();
    say("connection closed");
}

Status registerClient(SmsConn sms, SmPointer, char *previousId)
{
    char *id = previousId ? previousId : SmsGenerateClientID(sms);
    if (!id)
        return 0;
    SmsRegisterClientReply(sms, id);
    g_client.sms = sms;
    say(std::string("registered ") + id);
    if (id != previousId)
        std::free(id);
    return 1;
}

void interactRequest(SmsConn sms, SmPointer, int)
{
    say("interact-request");
    SmsInteract(sms);
}

void interactDone(SmsConn, SmPointer, Bool) {}

void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void saveYourselfPhase2Request(SmsConn sms, SmPointer)
{
    SmsSaveYourselfPhase2(sms);
}

void die(SmsConn sms)
{
    SmsDie(sms);
    say("die sent");
}

void saveYourselfDone(SmsConn sms, SmPointer, Bool success)
{
    say(std::string("save-yourself-done ") + (success ? "1" : "0"));
    if (g_client.sms == sms && g_client.saving) {
        g_client.saving = false;
        die(sms);
    }
}

void closeConnectionRequest(SmsConn sms, SmPointer, int count, char **reasons)
{
    SmFreeReasons(count, reasons);
    IceConn ice = SmsGetIceConnection(sms);
    forgetClient(sms);
    SmsCleanUp(sms);
    closeConnection(ice);
}

void setProperties(SmsConn, SmPointer, int count, SmProp **props)
{
    for (int i = 0; i < count; ++i)
        SmFreeProperty(props[i]);
    std::free(props);
}

void deleteProperties(SmsConn, SmPointer, int count, char **names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn sms, SmPointer)
{
    SmsReturnProperties(sms, 0, nullptr);
}

Status newClient(SmsConn, SmPointer, unsigned long *mask, SmsCallbacks *cb, char **)
{
    std::memset(cb, 0, sizeof(*cb));
    cb->register_client.callback = registerClient;
    cb->interact_request.callback = interactRequest;
    cb->interact_done.callback = interactDone;
    cb->save_yourself_request.callback = saveYourselfRequest;
    cb->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    cb->save_yourself_done.callback = saveYourselfDone;
    cb->close_connection.callback = closeConnectionRequest;
    cb->set_properties.callback = setProperties;
    cb->delete_properties.callback = deleteProperties;
    cb->get_properties.callback = getProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    return 1;
}

bool parseWord(const std::string &word, const char *const names[], const int values[], int count,
               int *value)
{
    for (int i = 0; i < count; ++i) {
        if (word == names[i]) {
            *value = values[i];
            return true;
        }
    }
    return false;
}

void runCommand(const std::string &line)
{
    char verb[16] = {}, typeWord[16] = {}, styleWord[16] = {};
    static const char *const typeNames[] = {"both", "local", "global"};
    static const int types[] = {SmSaveBoth, SmSaveLocal, SmSaveGlobal};
    static const char *const styleNames[] = {"none", "errors", "any"};
    static const int styles[] = {SmInteractStyleNone, SmInteractStyleErrors, SmInteractStyleAny};
    int type = 0, style = 0;
    if (std::sscanf(line.c_str(), "%15s %15s %15s", verb, typeWord, styleWord) != 3 ||
        std::strcmp(verb, "logout") != 0 || !parseWord(typeWord, typeNames, types, 3, &type) ||
        !parseWord(styleWord, styleNames, styles, 3, &style)) {
        say("bad command: " + line);
        return;
    }
    if (!g_client.sms) {
        say("no client");
        return;
    }
    SmsSaveYourself(g_client.sms, type, True, style, False);
    g_client.saving = true;
    g_client.saveDeadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kSaveDoneWaitMs);
    say(std::string("save-yourself sent ") + typeWord + " " + styleWord);
}

void readInput()
{
    char buffer[256];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        g_inputOpen = false;
        return;
    }
    g_input.append(buffer, size_t(n));
    for (size_t end; (end = g_input.find('\n')) != std::string::npos;) {
        const std::string line = g_input.substr(0, end);
        g_input.erase(0, end + 1);
        runCommand(line);
    }
}

// Milliseconds poll() may sleep: until the save wait runs out, else forever.
int pollTimeout()
{
    if (!g_client.saving)
        return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        g_client.saveDeadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

} // namespace

int main()
{
    std::signal(SIGPIPE, SIG_IGN);
    IceSetIOErrorHandler(ignoreIoError);

    char error[256] = {};
    if (!SmsInitialize("zorvex-tests", "1.0", newClient, nullptr, localOnly, sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize failed: %s\n", error);
        return 1;
    }
    _IceTransNoListen("tcp");
    int count = 0;
    IceListenObj *listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections failed: %s\n", error);
        return 1;
    }
    std::vector<IceListenObj> local;
    for (int i = 0; i < count; ++i) {
        IceSetHostBasedAuthProc(listeners[i], localOnly);
        char *address = IceGetListenConnectionString(listeners[i]);
        if (address && localOnly(address))
            local.push_back(listeners[i]);
        std::free(address);
    }
    if (local.empty()) {
        std::fprintf(stderr, "no local ICE transport to listen on\n");
        return 1;
    }
    char *ids = IceComposeNetworkIdList(int(local.size()), local.data());
    say(ids);
    std::free(ids);

    while (g_inputOpen) {
        std::vector<pollfd> fds;
        fds.push_back({STDIN_FILENO, POLLIN, 0});
        for (IceListenObj listener : local)
            fds.push_back({IceGetListenConnectionNumber(listener), POLLIN, 0});
        const std::vector<IceConn> connections = g_connections;
        for (IceConn ice : connections)
            fds.push_back({IceConnectionNumber(ice), POLLIN, 0});

        if (::poll(fds.data(), fds.size(), pollTimeout()) < 0)
            continue; // a signal
        if (g_client.saving && pollTimeout() == 0) {
            g_client.saving = false;
            say("no save-yourself-done");
            die(g_client.sms);
        }
        size_t at = 0;
        if (fds[at++].revents)
            readInput();
        for (IceListenObj listener : local) {
            if (!fds[at++].revents)
                continue;
            IceAcceptStatus status;
            if (IceConn ice = IceAcceptConnection(listener, &status))
                g_connections.push_back(ice);
        }
        for (IceConn ice : connections) {
            if (!fds[at++].revents)
                continue;
            // The client may have gone already: its close request ends it too.
            bool stillOpen = false;
            for (IceConn open : g_connections)
                stillOpen = stillOpen || open == ice;
            if (!stillOpen)
                continue;
            const IceProcessMessagesStatus status = IceProcessMessages(ice, nullptr, nullptr);
            if (status == IceProcessMessagesIOError ||
                IceConnectionStatus(ice) == IceConnectRejected) {
                if (g_client.sms && SmsGetIceConnection(g_client.sms) == ice) {
                    SmsConn sms = g_client.sms;
                    forgetClient(sms);
                    SmsCleanUp(sms);
                }
                closeConnection(ice);
            } else if (status == IceProcessMessagesConnectionClosed) {
                for (auto it = g_connections.begin(); it != g_connections.end(); ++it) {
                    if (*it == ice) {
                        g_connections.erase(it);
                        break;
                    }
                }
            }
        }
    }
    IceFreeListenObjs(count, listeners);
    return 0;
}
