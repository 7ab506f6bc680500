/*
 * Keeps one record per loaded sound in a map and turns identifiers into calls on FMOD sounds and
 * channels. Initialize has to succeed first; until then loading and playing return -1. Starting a
 * sound stores its channel in the record and gives the channel the record's address as user data,
 * from which the static call-back finds the function to notify. This relies on std::map leaving a
 * record in place while others are added or erased.
 */
#include "widgets/SoundDevice.h"

#include <new>

#include "win/Debug.h"

ZEMSoundDevice* ZEMSoundDevice::sm_pSharedSoundDevice = nullptr;

ZEMSoundDevice::ZEMSoundDevice() : m_iNextSoundID(0), m_pSystem(nullptr), m_pSoundResources(nullptr) {}

ZEMSoundDevice::~ZEMSoundDevice()
{
    // The sounds are released while the system that created them is still open, and before the map
    // that lists them is deleted.
    RemoveAll();
    delete m_pSoundResources;
    m_pSoundResources = nullptr;
    if (m_pSystem)
    {
        m_pSystem->release();
        m_pSystem = nullptr;
    }
    // Clearing the shared pointer lets a later getInstance make a new device instead of returning
    // the deleted one.
    if (sm_pSharedSoundDevice == this)
        sm_pSharedSoundDevice = nullptr;
}

ZEMSoundDevice* ZEMSoundDevice::getInstance()
{
    // The device made here is not open yet, so the caller still has to call Initialize.
    if (!sm_pSharedSoundDevice)
        sm_pSharedSoundDevice = new (std::nothrow) ZEMSoundDevice();
    return sm_pSharedSoundDevice;
}

bool ZEMSoundDevice::Initialize(int iMaxChannels)
{
    // A second call keeps the system it has: a new one would orphan every
    // sound already loaded.
    if (m_pSystem && m_pSoundResources)
        return true;
    if (!m_pSystem && FMOD_System_Create(&m_pSystem) != FMOD_OK)
    {
        m_pSystem = nullptr;
        return false;
    }
    FMOD_RESULT result = m_pSystem->init(iMaxChannels, FMOD_INIT_NORMAL, nullptr);
    if (result != FMOD_OK)
    {
        TRACE("ZEMSoundDevice: the sound system did not open (%d)\n", static_cast<int>(result));
        // Without this the half-made system would stay and leak.
        m_pSystem->release();
        m_pSystem = nullptr;
        return false;
    }
    // The map is created only once the system has opened, so a failed attempt leaves both pointers
    // null and Initialize can be tried again.
    if (!m_pSoundResources)
        m_pSoundResources = new std::map<int, tagSoundResource>();
    return true;
}

tagSoundResource* ZEMSoundDevice::FindResource(int iSoundID)
{
    // SetCallBack and Remove rely on this test, as they have no readiness check of their own.
    if (!m_pSoundResources)
        return nullptr;
    auto it = m_pSoundResources->find(iSoundID);
    return it == m_pSoundResources->end() ? nullptr : &it->second;
}

int ZEMSoundDevice::InsertResource(FMOD::Sound* pSound, SOUNDCALLBACK pCallBack)
{
    if (!pSound || !m_pSoundResources)
        return -1;
    // A failed load never gets this far, so it uses up no identifier.
    int iSoundID = m_iNextSoundID++;
    tagSoundResource resource;
    resource.iSoundID = iSoundID;
    resource.pSound = pSound;
    resource.pCallBack = pCallBack;
    (*m_pSoundResources)[iSoundID] = resource;
    return iSoundID;
}

int ZEMSoundDevice::LoadSound(const char* pszFileName)
{
    if (!pszFileName || !m_pSystem || !m_pSoundResources)
        return -1;
    FMOD::Sound* pSound = nullptr;
    FMOD_RESULT result = m_pSystem->createSound(pszFileName, FMOD_CREATESTREAM, nullptr, &pSound);
    if (result != FMOD_OK)
    {
        TRACE("ZEMSoundDevice: cannot load %s (%d)\n", pszFileName, static_cast<int>(result));
        return -1;
    }
    return InsertResource(pSound, nullptr);
}

FMOD::Channel* ZEMSoundDevice::StartChannel(tagSoundResource* pResource, float fVolume)
{
    FMOD::Channel* pChannel = nullptr;
    if (m_pSystem->playSound(FMOD_CHANNEL_FREE, pResource->pSound, false, &pChannel) != FMOD_OK || !pChannel)
        return nullptr;
    pChannel->setVolume(fVolume);
    // Pause, Resume and SetVolume act on this channel from now on; an earlier play of the same
    // sound can no longer be reached through the identifier. When the start fails, the record
    // keeps its previous channel.
    pResource->pChannel = pChannel;
    return pChannel;
}

int ZEMSoundDevice::PlaySound(int iSoundID, float fVolume, bool bLoop, SOUNDCALLBACK pCallBack)
{
    if (!m_pSystem || !m_pSoundResources)
        return -1;
    tagSoundResource* pResource = FindResource(iSoundID);
    if (!pResource)
        return -1;
    FMOD::Channel* pChannel = StartChannel(pResource, fVolume);
    if (!pChannel)
        return -1;
    // A null call-back leaves the one in the record untouched but does not hook it to this
    // channel.
    if (pCallBack)
    {
        pResource->pCallBack = pCallBack;
        pChannel->setCallback(ChannelCallBack);
    }
    FMOD_RESULT result = pChannel->setMode(bLoop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
    // The channel gets the record itself, not a copy, so a later SetCallBack also applies to a
    // hooked channel that is already playing. Setting it after the hook is fine because call-backs
    // wait for Update.
    pChannel->setUserData(pResource);
    return static_cast<int>(result);
}

int ZEMSoundDevice::PlayEffect(int iSoundID, float fVolume)
{
    if (!m_pSystem || !m_pSoundResources)
        return -1;
    tagSoundResource* pResource = FindResource(iSoundID);
    if (!pResource)
        return -1;
    FMOD::Channel* pChannel = StartChannel(pResource, fVolume);
    if (!pChannel)
        return -1;
    pChannel->setUserData(pResource);
    // The first sound has identifier 0, so success has to be tested against -1, not against zero.
    return iSoundID;
}

FMOD_RESULT ZEMSoundDevice::ChannelCallBack(FMOD_CHANNEL* pChannel, FMOD_CHANNEL_CALLBACKTYPE type, void*, void*)
{
    void* pUserData = nullptr;
    FMOD_RESULT result = FMOD_Channel_GetUserData(pChannel, &pUserData);
    if (result == FMOD_OK && pUserData)
    {
        tagSoundResource* pResource = static_cast<tagSoundResource*>(pUserData);
        // The type is passed on unfiltered, so a receiver that cares about one kind of event must
        // check its second argument.
        if (pResource->pCallBack)
            pResource->pCallBack(pResource->iSoundID, static_cast<int>(type));
    }
    return result;
}

int ZEMSoundDevice::SetCallBack(int iSoundID, SOUNDCALLBACK pCallBack)
{
    tagSoundResource* pResource = FindResource(iSoundID);
    if (!pCallBack || !pResource)
        return -1;
    // This changes the record alone. A channel that was started without a call-back stays
    // unhooked.
    pResource->pCallBack = pCallBack;
    return 0;
}

int ZEMSoundDevice::SetPaused(int iSoundID, bool bPaused)
{
    if (!m_pSystem || !m_pSoundResources)
        return -1;
    tagSoundResource* pResource = FindResource(iSoundID);
    if (!pResource)
        return -1;
    // A sound that has never been played has no channel; the call then does nothing and still
    // returns the identifier.
    if (pResource->pChannel)
        pResource->pChannel->setPaused(bPaused);
    return iSoundID;
}

int ZEMSoundDevice::Pause(int iSoundID)
{
    return SetPaused(iSoundID, true);
}

int ZEMSoundDevice::Resume(int iSoundID)
{
    return SetPaused(iSoundID, false);
}

void ZEMSoundDevice::SetVolume(int iSoundID, float fVolume)
{
    if (!m_pSystem || !m_pSoundResources)
        return;
    tagSoundResource* pResource = FindResource(iSoundID);
    if (pResource && pResource->pChannel)
        pResource->pChannel->setVolume(fVolume);
}

namespace
{

// The latest channel must not reach the record once it is erased; the
// sound's release then stops every channel that plays it.
void ReleaseResource(tagSoundResource& resource)
{
    if (resource.pChannel)
    {
        resource.pChannel->setCallback(nullptr);
        resource.pChannel->setUserData(nullptr);
    }
    if (resource.pSound)
        resource.pSound->release();
}

} // namespace

void ZEMSoundDevice::Remove(int iSoundID)
{
    tagSoundResource* pResource = FindResource(iSoundID);
    if (!pResource)
        return;
    ReleaseResource(*pResource);
    m_pSoundResources->erase(iSoundID);
}

void ZEMSoundDevice::RemoveAll()
{
    if (!m_pSoundResources)
        return;
    for (auto& entry : *m_pSoundResources)
        ReleaseResource(entry.second);
    // The identifier counter is not reset, so identifiers from before the clearing stay invalid
    // instead of naming new sounds.
    m_pSoundResources->clear();
}

void ZEMSoundDevice::Release()
{
    // The device must have been created with new, and the caller's pointer is dead after this
    // call.
    delete this;
}

void ZEMSoundDevice::Update()
{
    if (m_pSystem)
        m_pSystem->update();
}
