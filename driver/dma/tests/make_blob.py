# Makes a key-wrapped blob with the cryptography package, as an independent
# writer: python3 make_blob.py PRIVATE_PEM KEY_ID_HEX PLAIN_HEX -> blob hex.
import os
import struct
import sys

from cryptography.hazmat.primitives import hashes, hmac, serialization
from cryptography.hazmat.primitives.asymmetric import padding
from cryptography.hazmat.primitives.ciphers.aead import AESGCM

pem, key_id, plain = sys.argv[1], bytes.fromhex(sys.argv[2]), bytes.fromhex(sys.argv[3])
with open(pem, "rb") as f:
    key = serialization.load_pem_private_key(f.read(), password=None)
kind = {2048: 0, 3072: 1}[key.key_size]
secret, salt, iv = os.urandom(32), os.urandom(32), os.urandom(12)
wrapped = key.public_key().encrypt(
    secret, padding.OAEP(mgf=padding.MGF1(hashes.SHA256()), algorithm=hashes.SHA256(), label=None))
mac = hmac.HMAC(secret, hashes.SHA256())
mac.update(salt)
sealed = AESGCM(mac.finalize()).encrypt(iv, plain, None)
cipher, tag = sealed[:-16], sealed[-16:]
total = 80 + len(wrapped) + 12 + 16 + len(cipher)
head = struct.pack("<BBIIBBI", 8, 1, len(cipher), total, 0, kind, 0)
sys.stdout.write((head + key_id + salt + wrapped + iv + tag + cipher).hex())
