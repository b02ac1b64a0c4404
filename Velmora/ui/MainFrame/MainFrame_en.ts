<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Velmora::CVlmMainFrame</name>
    <message>
        <source>SureToRestarteooCVaeYSSmGfZFH</source>
        <translation>The new port configuration takes effect after a restart. The program will now restart.</translation>
    </message>
</context>
</TS>
