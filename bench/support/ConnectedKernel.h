// A real kernel connected through the channel module to the plaza's end of the link in
// this process, in a scratch runtime folder: what the channel benchmarks stand on.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "PlazaLink.h"
#include "frame/ClientKernel.h"

class ConnectedKernel
{
public:
    // `prefix` names the block and the folder; `peer` is the channel id the plaza takes.
    ConnectedKernel(const std::string& prefix, DWORD peer, IClientKernelSink* pSink)
    {
        m_runtime = "/tmp/" + prefix + "-XXXXXX";
        if (mkdtemp(m_runtime.data()) == nullptr)
        {
            m_runtime.clear();
            m_error = "no temporary folder";
            return;
        }
        setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
        const std::string block = prefix + "-" + std::to_string(getpid());
        if (!link.Open(block, peer, &m_error))
            return;
        kernel = new CClientKernel();
        if (!kernel->InitClientKernel(("bench /RoomToken:" + block).c_str(), pSink) || !link.Accept(2000))
            m_error = "the kernel did not connect (is libChannelModuleD.so beside the benchmark?)";
    }

    ~ConnectedKernel()
    {
        if (kernel != nullptr)
            kernel->Release();
        link.Close();
        if (!m_runtime.empty())
        {
            rmdir((m_runtime + "/tavrel").c_str());
            rmdir(m_runtime.c_str());
        }
    }

    ConnectedKernel(const ConnectedKernel&) = delete;
    ConnectedKernel& operator=(const ConnectedKernel&) = delete;

    // Empty once the kernel is connected.
    const std::string& error() const { return m_error; }

    plaza::PlazaLink link;
    CClientKernel* kernel = nullptr;

private:
    std::string m_runtime;
    std::string m_error;
};
