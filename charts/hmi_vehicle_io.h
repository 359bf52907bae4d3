// The received-data accessors the system chart reads, the requests it sends and
// the display language it sets.
#pragma once

#include <cstdint>

#define HMI_SYSTEM_RX_FIELDS(X) \
  X(PowerMode)                  \
  X(VehicleStateCode)           \
  X(LanguageSetting)            \
  X(UnitSetting)                \
  X(Odometer)                   \
  X(OdometerStatus)             \
  X(ShiftGear)                  \
  X(ShiftGearStatus)            \
  X(ShiftGearMask)              \
  X(ShiftDisplayMode)           \
  X(KeyPrev)                    \
  X(KeyNext)                    \
  X(KeyBack)                    \
  X(KeyForward)                 \
  X(KeyOk)                      \
  X(AbVoltage)                  \
  X(NoConfig)                   \
  X(SelfTest)                   \
  X(SplashRequest)              \
  X(SplashType)                 \
  X(BackgroundType)             \
  X(CurrentConnectedTrailer)    \
  X(LastActiveScreen)           \
  X(MenuControlSetting)

#define HMI_SYSTEM_RX_DECLARE(field) uint32_t HmiRxGet##field(void);
HMI_SYSTEM_RX_FIELDS(HMI_SYSTEM_RX_DECLARE)
#undef HMI_SYSTEM_RX_DECLARE

// Each returns 1 when the link queued the request, 0 when it refused it.
uint8_t HmiTxHmiContentOnScreen(uint8_t value);
uint8_t HmiTxVehicleIntroComplete(void);
uint8_t HmiTxSetLastActiveScreen(uint8_t value);

// 0 English, 1 Spanish, 2 French; 1 when set, 0 for any other value.
uint8_t HmiLngSetLanguage(uint8_t language);
