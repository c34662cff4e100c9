// The BER subset of the plug-in's own SNMP v1 client: fixed records for one
// message, an encoder for requests and a decoder that refuses whatever does
// not fit them. Neither allocates.
#pragma once
#include <cstddef>
#include <cstdint>

namespace probe {

constexpr int kSnmpMaxBindings = 30;
constexpr int kSnmpMaxSubIds = 60;
constexpr int kSnmpValueBytes = 1024;
constexpr int kSnmpCommunityBytes = 32;
constexpr size_t kSnmpDatagramBytes = 2048;

// BER tags of the PDUs and values the client knows.
namespace snmptag {
constexpr uint8_t kInteger = 0x02;
constexpr uint8_t kOctetString = 0x04;
constexpr uint8_t kNull = 0x05;
constexpr uint8_t kObjectId = 0x06;
constexpr uint8_t kSequence = 0x30;
constexpr uint8_t kIpAddress = 0x40;
constexpr uint8_t kCounter = 0x41;
constexpr uint8_t kGauge = 0x42;
constexpr uint8_t kTimeTicks = 0x43;
constexpr uint8_t kOpaque = 0x44;
}  // namespace snmptag

// PDU kinds.
constexpr uint8_t kSnmpGetRequest = 1;
constexpr uint8_t kSnmpGetNextRequest = 2;
constexpr uint8_t kSnmpGetResponse = 3;
constexpr uint8_t kSnmpSetRequest = 4;
constexpr uint8_t kSnmpTrap = 5;

struct SnmpVarBind {
  uint16_t nameLength;  // bytes: four per sub-identifier
  uint32_t name[kSnmpMaxSubIds];
  uint8_t valueType;
  uint16_t valueLength;  // 4 for numbers, 4 per sub-identifier, else bytes
  uint8_t value[kSnmpValueBytes];
};

struct SnmpMessage {
  int32_t version;
  char community[kSnmpCommunityBytes];  // terminated only when shorter
  uint8_t pduKind;
  // Kinds 1 to 4.
  int32_t requestId;
  int32_t errorStatus;
  int32_t errorIndex;
  // Kind 5.
  uint16_t enterpriseLength;  // bytes
  uint32_t enterprise[kSnmpMaxSubIds];
  uint8_t agentAddress[4];
  int32_t genericTrap;
  int32_t specificTrap;
  uint32_t timeStamp;
  uint16_t bindingCount;
  SnmpVarBind bindings[kSnmpMaxBindings];
};

// The message into `out`; false (and *length 0) when the kind is not a
// request or the encoding does not fit `capacity`.
bool EncodeSnmpMessage(const SnmpMessage& message, uint8_t* out, size_t capacity, size_t* length);
// A GetResponse or Trap that uses the whole datagram; false otherwise, the
// message then undefined.
bool DecodeSnmpMessage(const uint8_t* data, size_t size, SnmpMessage* message);

}  // namespace probe
